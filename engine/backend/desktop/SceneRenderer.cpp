/*
 * Draws the loaded scenes' meshes as the main camera sees them, lit by one key light with a shadow
 * map, into a frame of its own that is then copied to the caller's target. Init must succeed
 * before Render, since it makes the programs, primitive meshes and shadow target. In a Render,
 * DrawFrame collects the visible items and shadow casters, refreshes the shadow map, then builds a
 * key of floats describing the picture. When that key equals the stored one, drawing is skipped
 * and just the copy is made. Every value that changes the picture must therefore be in a key.
 */
#include "engine/backend/desktop/SceneRenderer.h"

#include "engine/backend/desktop/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/desktop/GlUtil.h"
#include "engine/backend/desktop/PrimitiveMeshes.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
namespace {

// ---- shaders --------------------------------------------------------------------------------------------

const char* MeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// The pattern is mixed in first, with the pattern colour's alpha as its strength. For checker, uv
// (1.3, 2.6) gives floors 1 + 2 = 3, an odd sum, so the mask is 1. Unlit items leave before
// lighting. Lit colours are raised to 2.2 to work in linear light, tone-mapped by aces, then
// raised to 1/2.2 again. A point outside the shadow map counts as lit, and full shadow still keeps
// 0.12 of the key light. Two-sided surfaces flip the normal towards the viewer before it picks the
// pattern plane or the light. Alpha is not multiplied into the colour, which the blend function in
// DrawFrame relies on.
const char* MeshFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec4 uPatternColor;
uniform int uPattern;
uniform float uPatternScale;
uniform float uSmoothness;
uniform int uUnlit;
uniform int uTwoSided;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;     // towards the light
uniform vec3 uLightColor;
uniform vec3 uFillDir;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float vnoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
float fbm(vec2 p) {
    float s = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) { s += a * vnoise(p); p = p * 2.03 + 17.0; a *= 0.5; }
    return s;
}
// Pattern coordinates: the world position projected on the plane the surface faces most.
vec2 planeUV(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    if (a.x >= a.z) return p.zy;
    return p.xy;
}
float patternMask(vec2 uv) {
    if (uPattern == 1) {   // wood: planks with grain and seams
        float plank = floor(uv.x);
        vec2 q = vec2(uv.x, uv.y * 0.25 + hash(vec2(plank, 3.0)) * 7.0);
        float grain = sin((q.x * 7.0 + fbm(q * vec2(3.0, 1.2)) * 5.0) * 3.14159) * 0.5 + 0.5;
        float edge = min(fract(uv.x), 1.0 - fract(uv.x));
        float seam = 1.0 - smoothstep(0.0, 0.025, edge);
        return clamp(grain * 0.6 + (hash(vec2(plank, 1.0)) - 0.5) * 0.6 + seam, 0.0, 1.0);
    }
    if (uPattern == 2) return mod(floor(uv.x) + floor(uv.y), 2.0);
    if (uPattern == 3) return step(0.5, fract(uv.x));
    if (uPattern == 4) return 1.0 - smoothstep(0.2, 0.24, length(fract(uv) - 0.5));
    if (uPattern == 5) return clamp(fbm(uv * 6.0) * 0.8 + vnoise(uv * 48.0) * 0.45, 0.0, 1.0);
    if (uPattern == 6) {   // tiles: grout lines
        vec2 f = min(fract(uv), 1.0 - fract(uv));
        return 1.0 - smoothstep(0.015, 0.04, min(f.x, f.y));
    }
    if (uPattern == 7) {   // marble: thin veins
        float v = sin(uv.x * 2.0 + uv.y * 0.7 + fbm(uv * 1.3) * 7.0);
        return pow(1.0 - abs(v), 8.0);
    }
    if (uPattern == 8) return fbm(uv * 3.0);
    return 0.0;
}
float shadowAt() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-1.2, -0.6) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.6, -1.2) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(1.2, 0.6) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.6, 1.2) * uShadowTexel, p.z));
    return s * 0.25;
}
vec3 aces(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    if (uTwoSided == 1 && dot(n, v) < 0.0) n = -n;
    vec3 albedo = uColor.rgb;
    if (uPattern != 0) albedo = mix(albedo, uPatternColor.rgb, clamp(uPatternColor.a, 0.0, 1.0) * patternMask(planeUV(vWorld * uPatternScale, n)));
    albedo = clamp(albedo, 0.0, 1.0);
    if (uUnlit == 1) { fragColor = vec4(albedo, clamp(uColor.a, 0.0, 1.0)); return; }
    vec3 lin = pow(albedo, vec3(2.2));
    float shadow = mix(0.12, 1.0, shadowAt());
    float ndl = max(dot(n, uLightDir), 0.0);
    vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float fill = max(dot(n, uFillDir), 0.0);
    vec3 h = normalize(uLightDir + v);
    float smoothness = clamp(uSmoothness, 0.0, 1.0);
    float power = exp2(mix(2.5, 10.0, smoothness));
    float specular = pow(max(dot(n, h), 0.0), power) * mix(0.02, 0.9, smoothness * smoothness) * (power + 8.0) / 25.0;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * mix(0.03, 0.25, smoothness);
    vec3 c = lin * (hemi + vec3(0.62, 0.66, 0.78) * 0.38 * fill + uLightColor * ndl * shadow)
           + uLightColor * specular * shadow * ndl + hemi * rim;
    c = aces(c * 0.95);
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)), clamp(uColor.a, 0.0, 1.0));
}
)";

// Reads the position from attribute 0, the slot Upload fills, so the same vertex arrays serve both
// the depth pass and the mesh pass.
const char* DepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// The shadow framebuffer has no colour buffer; the rasteriser writes the depth by itself, so there
// is nothing to output.
const char* DepthFragmentShader = R"(#version 330 core
void main() {}
)";

// Makes one triangle that covers the whole viewport without a vertex buffer: vertex ids 0, 1 and 2
// become (-1, -1), (3, -1) and (-1, 3). vHeight runs from 0 at the bottom edge of the viewport to
// 1 at its top edge.
const char* SkyVertexShader = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient follows the height in the viewport, not the view direction, so the sky looks the
// same wherever the camera turns.
const char* SkyFragmentShader = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)";

// ---- scene constants ------------------------------------------------------------------------------------

// The key light comes from high up at the far right, where a room's window usually is, so furniture shows
// its shape (lit tops and sides, softer fronts) and its shadows fall towards the player, where they are seen.
const Vector3 LightTravel = Vector3{-0.5f, -1.0f, -0.35f}.Normalized();
// Linear light, so parts above 1 are allowed; the shader's tone mapping brings the sum back into
// 0..1.
const Vector3 LightColor{1.25f, 1.08f, 0.88f};
// Points towards the fill light, as the shader's dot product expects. LightTravel points the other
// way and is negated before it is sent.
const Vector3 FillDir = Vector3{-0.4f, 0.35f, -0.85f}.Normalized(); // from the player's side
// Ambient light is mixed by the normal's height: straight up gets SkyColor, straight down
// GroundColor, and a vertical wall the middle, a red of (0.42 + 0.24) / 2 = 0.33.
const Vector3 SkyColor{0.42f, 0.42f, 0.44f};
const Vector3 GroundColor{0.24f, 0.19f, 0.15f};
// With a half extent of 9 the map spans 18 metres, so one texel is 18 / 2048, about 9 mm. Changing
// either number changes the sharpness and the snapping step in RenderShadowMap.
constexpr int ShadowSize = 2048;
constexpr float ShadowHalfExtent = 9.0f; // metres around the point the camera looks at
// The light's eye sits half of this, 30, behind the focus, so casters and receivers fit on both
// sides of it.
constexpr float ShadowDepth = 60.0f;
// Bigger objects are the room's shell (floor, walls, ceiling); letting them cast would put a closed room
// entirely in the ceiling's shadow.
constexpr float MaxCasterRadius = 3.0f;

// A plain handle with no destructor: copies share the same GL names. The entries in Impl's
// primitives and custom own them, and Free must be called on the owning entry before it is
// dropped.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    std::uint32_t serial = 0; // which upload this is: GL may give a later mesh the same names
    Vector3 boundsCenter;
    float boundsRadius = 0;
    bool twoSided = false;
};

// Copies the mesh into GL buffers recorded in one vertex array. An empty mesh still gets a serial
// but no GL names, and Collect skips it by its zero count.
GpuMesh Upload(const MeshData& data) {
    // Serials start at 1, so they can't be mistaken for the -1 that SceneKey uses as a boundary.
    static std::uint32_t uploads = 0;
    GpuMesh g;
    g.serial = ++uploads;
    g.count = static_cast<GLsizei>(data.indices.size());
    g.boundsCenter = data.boundsCenter;
    g.boundsRadius = data.boundsRadius;
    g.twoSided = data.twoSided;
    if (g.count == 0) return g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    // The element buffer binding is stored in the bound vertex array, so this has to come while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // This call records the buffer bound to GL_ARRAY_BUFFER for the attribute; g.vbo must still be
    // bound for both attributes.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // Unbinding keeps later element buffer bindings from changing this mesh's vertex array.
    glBindVertexArray(0);
    return g;
}

// Resets the handle afterwards, so a second call on the same handle deletes nothing.
void Free(GpuMesh& g) {
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    g = {};
}

// A point is on the inner side when a*x + b*y + c*z + d >= 0; with (a, b, c) of length 1 that sum
// is a distance.
struct Plane {
    float a, b, c, d;
};

// The six planes of a view-projection matrix, normals inward (z in -1..1 clip space).
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
    // The matrix is stored as m[column][row], so a row is gathered across the four columns.
    auto row = [&](int r) { return std::array<float, 4>{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    std::array<Plane, 6> out{};
    const std::array<float, 4>* rows[3] = {&r0, &r1, &r2};
    int k = 0;
    for (const auto* r : rows)
        for (float s : {1.0f, -1.0f}) {
            // Clip space keeps -w <= x <= w, so row 3 plus row 0 is the left plane and row 3 minus
            // row 0 the right; rows 1 and 2 give bottom, top, near and far. For an orthographic
            // half width of 9, the left plane is (1/9, 0, 0, 1), which normalises to (1, 0, 0, 9):
            // x + 9 >= 0.
            Plane p{r3[0] + s * (*r)[0], r3[1] + s * (*r)[1], r3[2] + s * (*r)[2], r3[3] + s * (*r)[3]};
            const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            // SphereVisible compares this distance with a radius, so it needs unit normals. A
            // zero-length normal is left as it is rather than divided by zero.
            if (len > 0) p = {p.a / len, p.b / len, p.c / len, p.d / len};
            out[k++] = p;
        }
    return out;
}

// Rejects a sphere that lies wholly outside one plane. With the plane (1, 0, 0, 9) and a centre at
// x = -10 the distance is -1: radius 0.5 is rejected, radius 2 kept. A sphere near a corner can
// pass although it is out of view, which costs a draw but loses nothing visible.
bool SphereVisible(const std::array<Plane, 6>& planes, Vector3 c, float r) {
    for (const Plane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r) return false;
    return true;
}

// Maps z = n to -1 and z = f to 1, with z growing away from the eye. Only five or fewer elements
// are written here, so the rest relies on a default-made Matrix4x4 being the identity.
Matrix4x4 Orthographic(float halfW, float halfH, float n, float f) {
    Matrix4x4 m;
    m.m[0][0] = 1 / halfW;
    m.m[1][1] = 1 / halfH;
    m.m[2][2] = 2 / (f - n);
    m.m[3][2] = -(f + n) / (f - n);
    return m;
}

// One mesh to draw in the current frame. Both pointers are borrowed and the lists are rebuilt by
// Collect, so items must not be used after the frame that gathered them.
struct DrawItem {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    Matrix4x4 model;
    Vector3 center; // world bounds
    float radius;
    float viewDepth;
};

// Init fills this by position with a braced list, so a field added or moved here needs the same
// change there; otherwise values go to the wrong uniforms.
struct Uniforms {
    GLint model, normalMat, viewProj, lightViewProj, color, patternColor, pattern, patternScale, smoothness, unlit,
        twoSided, cameraPos, lightDir, lightColor, fillDir, skyColor, groundColor, shadows, shadowMap, shadowTexel;
};

} // namespace

// The result is the number the mesh shader tests as uPattern, so the order of the names is tied to
// its branches: "dots" is at index 3 and returns 4. The match is exact and case counts; an unknown
// or empty name gives 0, no pattern.
int SceneRenderer::PatternIndex(std::string_view pattern) {
    static constexpr std::array<std::string_view, 8> names{"wood",   "checker", "stripes", "dots",
                                                           "carpet", "tiles",   "marble",  "noise"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (pattern == names[i]) return static_cast<int>(i) + 1;
    return 0;
}

// Holds the GL objects, the mesh cache, the lists of the current frame, and the two keys that say
// whether the shadow map and the finished frame can be used again.
struct SceneRenderer::Impl {
    GLuint meshProgram = 0, depthProgram = 0, skyProgram = 0, skyVao = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    Uniforms u{};
    GLint depthModel = -1, depthViewProj = -1, skyTop = -1, skyHorizon = -1;
    std::array<GpuMesh, 8> primitives{};
    struct CustomEntry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    // Looked up by address; the weak pointer in the entry tells whether the mesh at that address
    // is still the one uploaded.
    std::unordered_map<const Mesh*, CustomEntry> custom;
    bool shadows = true;
    bool shadowValid = false;                  // shadowTex holds the map of shadowKey
    std::vector<float> shadowKey, shadowKeyNext; // the light's view, then each drawn caster's mesh and model
    // The last frame's picture of the scene, kept while nothing it shows changes (see SceneKey).
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    int frameW = 0, frameH = 0;
    bool frameValid = false;
    std::vector<float> frameKey, frameKeyNext;

    // Everything the scene's picture depends on besides the constants: the target's size, the camera's view,
    // its rectangle and clearing, the shadow map's key, and each item drawn with its mesh, place and material.
    void SceneKey(std::vector<float>& key, int w, int h, const Camera& camera, const Matrix4x4& viewProj,
                  bool withShadows) const {
        const Rect px = camera.PixelRect();
        const Color bg = camera.backgroundColor;
        const Vector3 eye = camera.GetTransform().GetPosition();
        // Assigning into the caller's vector keeps its capacity, so a steady scene needs no new
        // allocation for its key.
        key.assign({static_cast<float>(w), static_cast<float>(h), px.x, px.y, px.width, px.height,
                    static_cast<float>(camera.clearFlags), bg.r, bg.g, bg.b, eye.x, eye.y, eye.z,
                    withShadows ? 1.0f : 0.0f});
        key.insert(key.end(), &viewProj.m[0][0], &viewProj.m[0][0] + 16);
        // Casters outside the view can still throw shadows into it, and they appear in no draw
        // list, so the shadow map's key stands in for them here.
        if (withShadows) key.insert(key.end(), shadowKey.begin(), shadowKey.end());
        for (const auto* list : {&opaque, &transparent}) {
            // The item data doesn't say which list it came from. Without this mark, a sole item
            // that turns from opaque to transparent would leave the key unchanged.
            key.push_back(-1); // the lists' boundary
            for (const DrawItem& item : *list) {
                const Material& m = item.renderer->material;
                // The serial covers the geometry and its two-sidedness, which are fixed at upload.
                // Sorting order is not stored, as it shows in the sequence of the items. A new
                // material value that affects shading has to be added here, or a change to it
                // would not redraw the frame.
                key.insert(key.end(), {static_cast<float>(item.mesh->serial), m.color.r, m.color.g, m.color.b,
                                       m.color.a, m.patternColor.r, m.patternColor.g, m.patternColor.b,
                                       m.patternColor.a, static_cast<float>(PatternIndex(m.pattern)), m.patternScale,
                                       m.smoothness, m.unlit ? 1.0f : 0.0f});
                key.insert(key.end(), &item.model.m[0][0], &item.model.m[0][0] + 16);
            }
        }
    }

    void DrawFrame(int screenWidth, int screenHeight); // into frameFbo, unless its picture is still the frame's

    // Makes the offscreen frame on first use and gives it new storage when the size changes. It
    // leaves frameFbo bound; the guard in Render puts the caller's binding back.
    void EnsureFrame(int w, int h) {
        if (frameFbo && frameW == w && frameH == h) return;
        if (!frameFbo) {
            glGenFramebuffers(1, &frameFbo);
            glGenRenderbuffers(1, &frameColor);
            glGenRenderbuffers(1, &frameDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, frameColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        frameW = w;
        frameH = h;
        // New storage has undefined contents, so the old picture can't be reused even if the key
        // matches.
        frameValid = false;
    }
    Stats stats;
    std::vector<DrawItem> opaque, transparent, casters;

    // Returns the GPU mesh for a renderer, uploading a custom mesh when it is first met. Null
    // means a custom renderer without a mesh. Later edits to an uploaded Mesh object are not
    // picked up; a new object is needed. The pointer stays valid while other meshes are added,
    // because unordered_map doesn't move its elements when it grows.
    const GpuMesh* MeshFor(const MeshRenderer& r) {
        // Init stores the primitives at their enum value, so the value is the index.
        if (r.mesh != PrimitiveMesh::Custom) return &primitives[static_cast<std::size_t>(r.mesh)];
        if (!r.customMesh) return nullptr;
        auto it = custom.find(r.customMesh.get());
        // An expired entry at this address belonged to a mesh that died; the address was reused.
        if (it != custom.end() && it->second.source.expired()) {
            Free(it->second.gpu);
            custom.erase(it);
            it = custom.end();
        }
        if (it == custom.end())
            it = custom.emplace(r.customMesh.get(), CustomEntry{r.customMesh, Upload(BuildCustomMesh(*r.customMesh))})
                     .first;
        return &it->second.gpu;
    }

    // Frees the GPU copies of custom meshes that no longer have an owner. DrawFrame runs it before
    // Collect, so no item of the current frame points at an erased entry.
    void DropDeadMeshes() {
        for (auto it = custom.begin(); it != custom.end();) {
            if (it->second.source.expired()) {
                Free(it->second.gpu);
                it = custom.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Fills the three lists from the active renderers. The casters stay in scene order, so turning
    // the camera doesn't reorder them and make the shadow key look changed.
    void Collect(const Camera* camera, const std::array<Plane, 6>& frustum, const Matrix4x4& view) {
        opaque.clear();
        transparent.clear();
        casters.clear();
        std::vector<MeshRenderer*> found;
        for (Scene* scene : SceneManager::LoadedScenes())
            for (GameObject* root : scene->GetRootGameObjects()) {
                if (!root->GetActiveInHierarchy()) continue;
                auto list = root->GetComponentsInChildren<MeshRenderer>(false);
                found.insert(found.end(), list.begin(), list.end());
            }
        for (MeshRenderer* r : found) {
            if (!r->IsActiveAndEnabled()) continue;
            const GpuMesh* mesh = MeshFor(*r);
            if (!mesh || mesh->count == 0) continue;
            const int layer = r->GetGameObject()->GetLayer();
            // Bit n of the mask shows layer n. The mask is shifted as unsigned so that a set top
            // bit isn't copied down. A layer outside 0..31 skips the test and is drawn. A
            // masked-out object casts no shadow either.
            if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(camera->cullingMask) >> layer) & 1u)) {
                ++stats.culled;
                continue;
            }
            DrawItem item{r, mesh, r->GetTransform().LocalToWorldMatrix(), {}, 0, 0};
            item.center = item.model.MultiplyPoint3x4(mesh->boundsCenter);
            // The sphere grows by the longest column of the model matrix: a scale of (1, 3, 2)
            // triples the radius, enough for the most stretched axis.
            float scale = 0;
            for (int c = 0; c < 3; ++c)
                scale = std::max(scale, std::sqrt(item.model.m[c][0] * item.model.m[c][0] +
                                                  item.model.m[c][1] * item.model.m[c][1] +
                                                  item.model.m[c][2] * item.model.m[c][2]));
            item.radius = mesh->boundsRadius * scale;
            item.viewDepth = view.MultiplyPoint3x4(item.center).z;
            const Material& m = r->material;
            // Comes before the frustum test because an object out of view can still throw its
            // shadow into it. The limit is strict: a radius of 0.5 scaled by 6 gives 3.0 and
            // doesn't cast.
            if (r->castShadows && !m.transparent && !m.unlit && item.radius < MaxCasterRadius) casters.push_back(item);
            if (!SphereVisible(frustum, item.center, item.radius)) {
                ++stats.culled;
                continue;
            }
            (m.transparent ? transparent : opaque).push_back(item);
        }
        // Nearest first, so the depth test can reject hidden pixels before they are shaded.
        std::sort(opaque.begin(), opaque.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });
        // The sorting order comes first, then farthest to nearest, since blending needs what lies
        // behind to be there already. Full ties keep the order in which they were collected.
        std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.renderer->sortingOrder != b.renderer->sortingOrder)
                return a.renderer->sortingOrder < b.renderer->sortingOrder;
            return a.viewDepth > b.viewDepth;
        });
    }

    // Returns the light's view-projection matrix and makes sure shadowTex holds the matching map.
    // Needs the casters from Collect, and sets shadowKey, which SceneKey reads afterwards.
    Matrix4x4 RenderShadowMap(const Camera* camera) {
        const Transform& t = camera->GetTransform();
        // The map is centred 9 * 0.6 = 5.4 metres ahead of the camera, so more of it covers what
        // is in view than what is behind.
        Vector3 focus = t.GetPosition() + t.Forward().Normalized() * (ShadowHalfExtent * 0.6f);
        const Quaternion rot = Quaternion::LookRotation(LightTravel, Vector3::Forward());
        // Snapping the focus to whole shadow texels keeps shadow edges still while the camera moves.
        const float texel = 2 * ShadowHalfExtent / ShadowSize;
        // The focus is turned into the light's axes, where x and y run along the map, snapped and
        // turned back. With a texel of 0.00879, x = 1.0 is 113.8 texels, floored to 113, or
        // 0.9932.
        Vector3 local = rot.Inverse() * focus;
        local.x = std::floor(local.x / texel) * texel;
        local.y = std::floor(local.y / texel) * texel;
        focus = rot * local;
        const Vector3 eye = focus - LightTravel * (ShadowDepth * 0.5f);
        const Matrix4x4 view = Matrix4x4::TRS(eye, rot, Vector3::One()).Inverse();
        const Matrix4x4 lightVp = Orthographic(ShadowHalfExtent, ShadowHalfExtent, 0.1f, ShadowDepth) * view;
        const auto planes = FrustumPlanes(lightVp);

        // The map is drawn again only when what it shows changed: the light's view or a caster (which one, where,
        // its mesh). A room at rest keeps last frame's map, which is the same picture, and a software rasteriser
        // (a browser without a GPU) is spared a 2048² depth pass each frame.
        std::vector<float>& key = shadowKeyNext;
        key.assign(&lightVp.m[0][0], &lightVp.m[0][0] + 16);
        for (const DrawItem& item : casters) {
            if (!SphereVisible(planes, item.center, item.radius)) continue;
            ++stats.shadowCasters;
            key.push_back(static_cast<float>(item.mesh->serial));
            key.insert(key.end(), &item.model.m[0][0], &item.model.m[0][0] + 16);
        }
        if (shadowValid && key == shadowKey) {
            ++stats.shadowReused;
            return lightVp;
        }
        // Takes over the new key and leaves the old one's storage for the next frame's key.
        shadowKey.swap(key);
        shadowValid = true;

        // The frame's own target (the runner's offscreen frame, a test's framebuffer) is bound again afterwards.
        const GlUtil::FramebufferGuard keepTarget;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, ShadowSize, ShadowSize);
        glEnable(GL_DEPTH_TEST); // without the test GL writes no depth at all
        glDepthFunc(GL_LESS);
        // glClear on depth obeys the depth mask, so writing has to be on before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(depthProgram);
        glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, &lightVp.m[0][0]);
        // Both faces are drawn, so open surfaces such as planes cast a shadow whichever side faces
        // the light.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
        // surfaces don't shadow themselves in stripes.
        glPolygonOffset(2.0f, 4.0f);
        for (const DrawItem& item : casters) {
            // The same test as in the loop that built the key; if the two differed, the key would
            // no longer describe the map.
            if (!SphereVisible(planes, item.center, item.radius)) continue;
            glUniformMatrix4fv(depthModel, 1, GL_FALSE, &item.model.m[0][0]);
            glBindVertexArray(item.mesh->vao);
            glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        return lightVp;
    }

    // Sends the per-item uniforms and draws. The caller must already have bound the mesh program,
    // set the frame's uniforms and chosen blending and depth writing.
    void DrawItems(const std::vector<DrawItem>& items) {
        for (const DrawItem& item : items) {
            const Material& m = item.renderer->material;
            const Matrix4x4 inv = item.model.Inverse();
            // The normal matrix is the inverse transpose of the model's 3×3 part.
            float normal[9];
            // The array is column by column, while inv.m[r][c] is column r, row c, so this copy
            // also transposes. With a scale of (2, 1, 1) the x part of a normal is halved, which
            // keeps it perpendicular to the stretched surface; the shader restores its length.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) normal[c * 3 + r] = inv.m[r][c];
            glUniformMatrix4fv(u.model, 1, GL_FALSE, &item.model.m[0][0]);
            glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, normal);
            glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform4f(u.patternColor, m.patternColor.r, m.patternColor.g, m.patternColor.b, m.patternColor.a);
            glUniform1i(u.pattern, PatternIndex(m.pattern));
            glUniform1f(u.patternScale, m.patternScale);
            glUniform1f(u.smoothness, m.smoothness);
            glUniform1i(u.unlit, m.unlit ? 1 : 0);
            glUniform1i(u.twoSided, item.mesh->twoSided ? 1 : 0);
            // Back faces of two-sided meshes must reach the shader, where uTwoSided turns their
            // normals. Set per item, as both kinds can share a list.
            if (item.mesh->twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glBindVertexArray(item.mesh->vao);
            glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawn;
        }
    }
};

// Makes no GL calls; those begin in Init. Only the exact value "0" in the environment switches
// shadows off, and SetShadows can still change the setting later.
SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {
    if (const char* s = std::getenv("TOSSWAY_SHADOWS"); s && std::string(s) == "0") impl_->shadows = false;
}

// The GL context must still be current. Names that are 0 are skipped, so a renderer whose Init
// stopped early can be destroyed too.
SceneRenderer::~SceneRenderer() {
    Impl& i = *impl_;
    for (auto& p : i.primitives) Free(p);
    for (auto& [key, entry] : i.custom) Free(entry.gpu);
    if (i.shadowTex) glDeleteTextures(1, &i.shadowTex);
    if (i.shadowFbo) glDeleteFramebuffers(1, &i.shadowFbo);
    if (i.frameFbo) glDeleteFramebuffers(1, &i.frameFbo);
    if (i.frameColor) glDeleteRenderbuffers(1, &i.frameColor);
    if (i.frameDepth) glDeleteRenderbuffers(1, &i.frameDepth);
    if (i.skyVao) glDeleteVertexArrays(1, &i.skyVao);
    for (GLuint p : {i.meshProgram, i.depthProgram, i.skyProgram})
        if (p) glDeleteProgram(p);
}

// The reference points at the live counters, which the next Render resets.
const SceneRenderer::Stats& SceneRenderer::LastStats() const { return impl_->stats; }
// Takes effect at the next Render. The flag feeds the frame's key, so a switch that changes the
// use of the shadow map also redraws the scene.
void SceneRenderer::SetShadows(bool enabled) { impl_->shadows = enabled; }

// Needs a current GL context. Returns false when any program fails to build; those that did build
// are kept for the destructor to delete. An incomplete shadow framebuffer only turns shadows off.
bool SceneRenderer::Init() {
    Impl& i = *impl_;
    i.meshProgram = GlUtil::BuildProgram("mesh", MeshVertexShader, MeshFragmentShader);
    i.depthProgram = GlUtil::BuildProgram("shadow", DepthVertexShader, DepthFragmentShader);
    i.skyProgram = GlUtil::BuildProgram("sky", SkyVertexShader, SkyFragmentShader);
    if (!i.meshProgram || !i.depthProgram || !i.skyProgram) return false;
    auto loc = [&](const char* name) { return glGetUniformLocation(i.meshProgram, name); };
    // Same order as the fields of Uniforms.
    i.u = {loc("uModel"),        loc("uNormalMat"),   loc("uViewProj"),     loc("uLightViewProj"), loc("uColor"),
           loc("uPatternColor"), loc("uPattern"),     loc("uPatternScale"), loc("uSmoothness"),    loc("uUnlit"),
           loc("uTwoSided"),     loc("uCameraPos"),   loc("uLightDir"),     loc("uLightColor"),    loc("uFillDir"),
           loc("uSkyColor"),     loc("uGroundColor"), loc("uShadows"),      loc("uShadowMap"),     loc("uShadowTexel")};
    i.depthModel = glGetUniformLocation(i.depthProgram, "uModel");
    i.depthViewProj = glGetUniformLocation(i.depthProgram, "uViewProj");
    i.skyTop = glGetUniformLocation(i.skyProgram, "uTop");
    i.skyHorizon = glGetUniformLocation(i.skyProgram, "uHorizon");
    // The sky has no vertex attributes, but a core profile still wants a vertex array bound for
    // any draw.
    glGenVertexArrays(1, &i.skyVao);

    for (int k = 0; k < 8; ++k) i.primitives[k] = Upload(BuildPrimitiveMesh(static_cast<PrimitiveMesh>(k)));

    glGenTextures(1, &i.shadowTex);
    glBindTexture(GL_TEXTURE_2D, i.shadowTex);
    // No pixels are uploaded; GL_UNSIGNED_INT is the type both OpenGL and OpenGL ES accept for this format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowSize, ShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering lets a fetch blend neighbouring
    // comparison results, which softens the edge beyond the shader's four samples.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A sample gives 1, lit, when the point's depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    const GlUtil::FramebufferGuard keepTarget;
    glGenFramebuffers(1, &i.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, i.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, i.shadowTex, 0);
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour); // glDrawBuffer is not in OpenGL ES
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer: the shadow framebuffer is incomplete; shadows are off");
        i.shadows = false;
    }
    return true;
}

// The order matters: Collect finds the casters, RenderShadowMap needs them and sets shadowKey, and
// SceneKey reads that and the lists. Without a usable camera view the frame is just the dark
// background.
void SceneRenderer::Impl::DrawFrame(int screenWidth, int screenHeight) {
    Impl& i = *this;
    const Camera* camera = Camera::main();
    int vx = 0, vy = 0, vw = 0, vh = 0;
    Matrix4x4 viewProj, lightVp;
    bool shadows = false;
    if (camera) {
        i.DropDeadMeshes();
        const Rect px = camera->PixelRect();
        vx = static_cast<int>(std::lround(px.x));
        vw = static_cast<int>(std::lround(px.width));
        vh = static_cast<int>(std::lround(px.height));
        // The camera's rectangle counts y from the top, GL from the bottom. In a screen 1000 high,
        // y = 100 and a height of 600 give 1000 - 100 - 600 = 300.
        vy = screenHeight - static_cast<int>(std::lround(px.y)) - vh;
    }
    const bool hasView = camera && vw > 0 && vh > 0;
    if (hasView) {
        const Matrix4x4 view = camera->WorldToCameraMatrix();
        viewProj = camera->ProjectionMatrix() * view;
        i.Collect(camera, FrustumPlanes(viewProj), view);
        // With no casters the map isn't touched and uShadows is 0, so the shader treats every
        // point as lit.
        shadows = i.shadows && !i.casters.empty();
        if (shadows) lightVp = i.RenderShadowMap(camera);
        i.SceneKey(i.frameKeyNext, screenWidth, screenHeight, *camera, viewProj, shadows);
        if (i.frameValid && i.frameKeyNext == i.frameKey) {
            i.stats.sceneReused = 1;
            // Counts the items the kept picture shows, although none was drawn this time.
            i.stats.drawn = static_cast<int>(i.opaque.size() + i.transparent.size());
            return;
        }
    }
    // Stays false until the last line of the method, so the early return for a missing view can't
    // leave an older key matching a frame that has been cleared.
    i.frameValid = false;
    glBindFramebuffer(GL_FRAMEBUFFER, i.frameFbo);
    glViewport(0, 0, screenWidth, screenHeight);
    // A scissor left on would limit the clear below to part of the frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Outside the camera's rectangle (a letterboxed 9:16 view) the screen is a warm dark frame.
    glClearColor(0.13f, 0.10f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!hasView) return;

    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport; the scissor is what keeps the camera's own clear off the
    // border.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    switch (camera->clearFlags) {
    case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);
        // The sky is drawn before the meshes and writes no depth, so anything drawn later covers
        // it.
        glDisable(GL_DEPTH_TEST);
        glUseProgram(i.skyProgram);
        glUniform3f(i.skyTop, 0.52f, 0.70f, 0.90f);
        glUniform3f(i.skyHorizon, 1.0f, 0.90f, 0.78f);
        glBindVertexArray(i.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    case CameraClearFlags::SolidColor: {
        const Color c = camera->backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // The whole frame was cleared above, so with Depth and with Nothing the scene stands on the
    // same warm dark colour.
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    // Has to be set again here: the sky turned it off, and a reused shadow map skips the code that
    // turns it on.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glUseProgram(i.meshProgram);
    const Vector3 eye = camera->GetTransform().GetPosition();
    const Vector3 toLight = -LightTravel;
    glUniformMatrix4fv(i.u.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
    // Without shadows this is a default matrix, and the shader returns before using the position
    // it gives.
    glUniformMatrix4fv(i.u.lightViewProj, 1, GL_FALSE, &lightVp.m[0][0]);
    glUniform3f(i.u.cameraPos, eye.x, eye.y, eye.z);
    glUniform3f(i.u.lightDir, toLight.x, toLight.y, toLight.z);
    glUniform3f(i.u.lightColor, LightColor.x, LightColor.y, LightColor.z);
    glUniform3f(i.u.fillDir, FillDir.x, FillDir.y, FillDir.z);
    glUniform3f(i.u.skyColor, SkyColor.x, SkyColor.y, SkyColor.z);
    glUniform3f(i.u.groundColor, GroundColor.x, GroundColor.y, GroundColor.z);
    glUniform1i(i.u.shadows, shadows ? 1 : 0);
    // Sampler unit 0, matching the active texture chosen below.
    glUniform1i(i.u.shadowMap, 0);
    glUniform2f(i.u.shadowTexel, 1.0f / ShadowSize, 1.0f / ShadowSize);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, i.shadowTex);

    glDisable(GL_BLEND);
    i.DrawItems(i.opaque);
    if (!i.transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the frame stays solid: 0.5 over 1 gives 0.5 + 1 * 0.5
        // = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by opaque ones but leave no depth, so they don't cut
        // holes in each other.
        glDepthMask(GL_FALSE);
        i.DrawItems(i.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Stored only now that the picture is complete; the old key's storage is reused for the next
    // one.
    i.frameKey.swap(i.frameKeyNext);
    i.frameValid = true;
}


// Leaves the caller's framebuffer bindings and viewport as they were, through the guard. Other GL
// state, such as the program, scissor and depth settings, may differ afterwards.
void SceneRenderer::Render(int screenWidth, int screenHeight) {
    Impl& i = *impl_;
    i.stats = {};
    const GlUtil::FramebufferGuard keepTarget;
    GLint target = 0;
    // Read before EnsureFrame and DrawFrame, which bind framebuffers of their own.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The scene is drawn into a frame of its own and copied to the caller's target; while the frame's key stays
    // the last one's (a room at rest under a changing interface) only the copy is made again.
    i.EnsureFrame(screenWidth, screenHeight);
    i.DrawFrame(screenWidth, screenHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, i.frameFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // The scissor also clips a blit. DrawFrame returns early for a reused picture without turning
    // it off, so the caller's setting could still be active.
    glDisable(GL_SCISSOR_TEST);
    // Equal sizes make this a pixel-for-pixel copy. Only colour is copied; the target's depth is
    // left alone.
    glBlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

} // namespace Engine

/*
 * Draws the interface by turning UI items into Dear ImGui draw commands and sending these to
 * OpenGL with its own shader, buffers and glyph atlas. Render first collects the characters of all
 * texts, rebuilds the atlas if one is new or the bake size changed, then tessellates images and
 * text into ImGui's background list and submits the result. Init must have succeeded first, and
 * the atlas has to be settled before the ImGui frame starts. The fonts, the atlas texture and the
 * set of requested characters live in Impl and carry over from frame to frame.
 */
#include "engine/backend/desktop/UIRenderer.h"

#include "engine/backend/desktop/Gl.h"
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backend/desktop/GlUtil.h"
#include "engine/backend/desktop/ProceduralSprite.h"
#include "engine/base/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderList.h"

#ifndef TOSSWAY_GAME_FONT
// The build can define its own path. A file that cannot be read is logged in Init, and the other
// face then stands in for it.
#define TOSSWAY_GAME_FONT "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
#endif
#ifndef TOSSWAY_CHINESE_FONT
// A collection file holds several faces; AddFace sets no face number, so ImGui takes the first.
#define TOSSWAY_CHINESE_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace Engine {
namespace {

// Positions arrive in pixels with y down and leave in clip space with y up. On a 1920x1080 screen
// (0, 0) becomes (-1, 1) and (1920, 1080) becomes (1, -1).
const char* UiVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The atlas is a one-channel coverage texture: white glyphs whose alpha is the coverage.
const char* UiFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUV).r); }
)";

// Always in the atlas, whatever the interface shows: ASCII and Latin-1, general punctuation, arrows, shapes,
// misc symbols, CJK punctuation with both kana, full-width forms.
const ImWchar BaseRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x2190, 0x21FF, 0x2460, 0x24FF, 0x25A0,
                              0x26FF, 0x3000, 0x30FF, 0x31F0, 0x31FF, 0xFF00, 0xFFEF, 0};

// Packs a colour into ImGui's 8-bit channels. Each channel is clamped before it is scaled, so
// values above 1 cannot spill into a neighbour's bits; 0.5 becomes 127.5 and rounds to 128. The
// alpha argument multiplies the colour's own alpha.
ImU32 ToU32(Color c, float alpha = 1) {
    auto ch = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

// With k = 1.18 a channel of 0.5 moves 18% of its way to 1 and gives 0.59; with k = 0.82 it gives
// 0.41. Alpha is kept.
Color Shade(Color c, float k) { // k > 1 lightens towards white, k < 1 darkens
    if (k >= 1) {
        const float t = k - 1;
        return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
    }
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Decodes UTF-8; malformed bytes become U+FFFD and never read past the end.
template <typename F>
void ForEachCodepoint(std::string_view s, F f) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length, and 0 marks a byte that cannot start
        // a character. For the bytes C3 A9, C3 gives length 2 and the bits 0x03; A9 then adds six
        // more bits: (0x03 << 6) | 0x29 = 0xE9.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The length check comes before the loop reads on, so a sequence cut off by the end of the
        // text counts as malformed.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            f(U'\uFFFD');
            // Step over one byte only, so that decoding picks up again at the next valid lead byte
            // instead of swallowing it.
            ++i;
            continue;
        }
        f(cp);
        i += static_cast<std::size_t>(len);
    }
}

// Returns an empty vector for a file that cannot be opened, which is what AddFace and Init test
// for.
std::vector<char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// One laid-out line. The pointers lead into the text given to Layout, so that string must stay
// unchanged while lines are in use; width is in pixels at the size of that layout.
struct Line {
    const char* begin;
    const char* end;
    float width;
};

} // namespace

// Picks the face that is tried first for a text. The name is lowercased and searched for the
// listed words, so "Arial Bold" matches. "zh" counts only as the whole name or before a dash or
// underscore: "zh-CN" matches, "Wenzhou" does not.
bool UIRenderer::IsChineseFontName(std::string_view font) {
    std::string n(font);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::string_view w : {"defaultfont", "arial", "wqy", "wenquanyi", "microhei", "chinese"})
        if (n.find(w) != std::string::npos) return true;
    return n == "zh" || n.rfind("zh-", 0) == 0 || n.rfind("zh_", 0) == 0;
}

struct UIRenderer::Impl {
    ImGuiContext* context = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, atlasTex = 0;
    GLint screenLoc = -1, atlasLoc = -1;
    // The atlas only borrows these bytes and reads them again at each rebuild, so they have to
    // stay loaded as long as the renderer lives.
    std::vector<char> gameFontData, chineseFontData;
    ImFont* gameFont = nullptr;
    ImFont* chineseFont = nullptr;
    // One flag for each 16-bit code point, so a character is counted and queued once, however
    // often it is shown.
    std::vector<bool> requested = std::vector<bool>(0x10000, false);
    std::vector<ImWchar> extra; // requested characters outside BaseRanges
    std::size_t requestedCount = 0;
    ImVector<ImWchar> ranges; // must outlive the fonts built from it
    // Starts true so that the first Render builds an atlas even when no text needs an extra
    // character.
    bool dirty = true;
    int builds = 0;
    float bakeSize = 0;

    // Marks a character as needed. Nothing is ever removed, so the atlas only gains characters,
    // and a text that comes back later costs no rebuild.
    void Request(char32_t cp) {
        if (cp >= 0x10000 || requested[cp]) return; // 16-bit glyph indices: the BMP only
        requested[cp] = true;
        ++requestedCount;
        // BaseRanges is a list of first and last pairs ended by a zero. Characters inside it are
        // baked anyway and must not trigger a rebuild; only the others go to extra and set dirty.
        for (int k = 0; BaseRanges[k]; k += 2)
            if (cp >= BaseRanges[k] && cp <= BaseRanges[k + 1]) return;
        extra.push_back(static_cast<ImWchar>(cp));
        dirty = true;
    }

    // Adds one face to the atlas. With merge set, its glyphs join the font added just before it
    // and fill only the characters that font lacks, so the order of calls decides which face wins.
    // Missing data adds nothing and leaves out untouched.
    void AddFace(std::vector<char>& data, const char* path, float size, bool merge, ImFont** out) {
        ImGuiIO& io = ImGui::GetIO();
        if (data.empty()) return;
        ImFontConfig cfg;
        // The vector owns the bytes. If the atlas owned them, ImGui would free memory it did not
        // allocate.
        cfg.FontDataOwnedByAtlas = false;
        cfg.MergeMode = merge;
        // Bakes each glyph once instead of at several subpixel positions, which keeps a large
        // character set small in the texture.
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        ImFont* f = io.Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &cfg, ranges.Data);
        if (!merge && out) *out = f;
        (void)path;
    }

    // Rebuilds both fonts and uploads their shared texture. It must run outside an ImGui frame,
    // because ImGui locks the atlas between NewFrame and Render. All earlier ImFont pointers are
    // invalid afterwards, so gameFont and chineseFont are set anew.
    void BuildAtlas(float size) {
        const auto started = std::chrono::steady_clock::now();
        ImGuiIO& io = ImGui::GetIO();
        // The old fonts go first, since their settings still point to ranges, which is rebuilt
        // next.
        io.Fonts->Clear();
        ranges.clear();
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(BaseRanges);
        for (ImWchar c : extra) builder.AddChar(c);
        builder.BuildRanges(&ranges);
        gameFont = chineseFont = nullptr;
        // Two fonts are made from the same two files. Each has its own face first and the other
        // merged in as a fallback, so a character missing from one still shows. The merge flag
        // depends on the first face having loaded, because there must be a font to merge into.
        AddFace(gameFontData, TOSSWAY_GAME_FONT, size, false, &gameFont);
        AddFace(chineseFontData, TOSSWAY_CHINESE_FONT, size, gameFont != nullptr, nullptr);
        AddFace(chineseFontData, TOSSWAY_CHINESE_FONT, size, false, &chineseFont);
        AddFace(gameFontData, TOSSWAY_GAME_FONT, size, chineseFont != nullptr, nullptr);
        // With neither file readable ImGui's built-in font keeps basic text visible.
        if (!gameFont && !chineseFont) {
            ImFontConfig cfg;
            cfg.SizePixels = size;
            gameFont = io.Fonts->AddFontDefault(&cfg);
        }
        // After these two lines both pointers are set, whichever face loaded, so DrawText can use
        // either one.
        if (!gameFont) gameFont = chineseFont;
        if (!chineseFont) chineseFont = gameFont;
        // Width and flags have to be set before the pixels are fetched, since that call packs and
        // rasterises the glyphs.
        io.Fonts->TexDesiredWidth = 4096;
        io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        // The texture name is created once and reused, so a rebuild replaces the image and leaves
        // no old texture behind.
        if (!atlasTex) glGenTextures(1, &atlasTex);
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Rows of one-byte pixels are packed without padding, while OpenGL assumes rows aligned to
        // 4 bytes. The default is put back after the upload for other texture code.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // ImGui copies this id into its draw commands, and RenderDrawData turns it back into the
        // texture name to bind.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(atlasTex)));
        io.Fonts->ClearTexData(); // the GPU copy is all that is drawn from
        dirty = false;
        bakeSize = size;
        ++builds;
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        Log::Device("interface: glyph atlas " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                    std::to_string(static_cast<int>(size)) + " px, " + std::to_string(requestedCount) +
                    " characters asked for, built in " + std::to_string(static_cast<int>(ms)) + " ms");
    }

    // ---- drawing ----------------------------------------------------------------------------------------

    static void Ellipse(ImDrawList* dl, ImVec2 c, float rx, float ry, ImU32 col, int segments = 48) {
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / segments;
            dl->PathLineTo({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
        dl->PathFillConvex(col);
    }

    static void Star(ImDrawList* dl, ImVec2 c, float r, ImU32 col) {
        // Triangles from the centre: the outline is not convex.
        ImVec2 pts[10];
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, starting straight up. Even ones lie on the radius and
            // odd ones at 45% of it: for r = 100 the tips are at 100 and the notches at 45.
            const float a = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / 5;
            const float rr = (i % 2 == 0) ? r : r * 0.45f;
            pts[i] = {c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
        }
        for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], col);
    }

    // Draws one sprite shape into the rectangle a to b. Sizes such as corners, shadows and rings
    // follow m, the shorter side, so a shape looks alike at any resolution. Layers go from back to
    // front: shadow, lip, face, then highlight. Empty rectangles draw nothing.
    void DrawShape(ImDrawList* dl, const SpriteStyle& s, ImVec2 a, ImVec2 b, Color c, bool preserveAspect) {
        const float w = b.x - a.x, h = b.y - a.y, m = std::min(w, h);
        if (w <= 0 || h <= 0) return;
        const ImVec2 centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        const ImU32 col = ToU32(c);
        // The shadow fades along with the sprite, so a half transparent element does not keep a
        // full shadow.
        const float shadowAlpha = 0.16f * Mathf::Clamp01(c.a);
        switch (s.shape) {
        case SpriteShape::Rect:
            dl->AddRectFilled(a, b, col);
            break;
        case SpriteShape::Gradient:
            // ImGui takes the corner colours clockwise from the top left, so the first two are the
            // lighter top and the last two the darker bottom.
            dl->AddRectFilledMultiColor(a, b, ToU32(Shade(c, 1.18f)), ToU32(Shade(c, 1.18f)), ToU32(Shade(c, 0.82f)),
                                        ToU32(Shade(c, 0.82f)));
            break;
        case SpriteShape::Rounded:
        case SpriteShape::Pill: {
            // At least 2 px and at most half the shorter side. A 200x40 box with corner 0.25 gets
            // 10 px; from 0.5 upwards it gets 20, which makes the ends semicircles.
            const float r = std::min(m * 0.5f, std::max(2.0f, m * s.corner));
            if (s.shadow)
                for (int k = 3; k >= 1; --k) {
                    // A soft edge from three stacked boxes, the largest and faintest first. At
                    // full alpha their own alphas are 13, 20 and 40 of 255, and they add up
                    // towards the middle.
                    const float grow = m * 0.012f * static_cast<float>(k);
                    dl->AddRectFilled({a.x - grow, a.y - grow + m * 0.03f}, {b.x + grow, b.y + grow + m * 0.04f},
                                      IM_COL32(40, 20, 10, static_cast<int>(255 * shadowAlpha / k)), r + grow);
                }
            if (s.bevel) {
                // A darker copy moved down by 7% of the height, at least 2 px. The face drawn next
                // covers all but its lower strip, which reads as thickness and reaches below b.y.
                const float lip = std::max(2.0f, h * 0.07f);
                dl->AddRectFilled({a.x, a.y + lip}, {b.x, b.y + lip}, ToU32(Shade(c, 0.72f)), r);
            }
            dl->AddRectFilled(a, b, col, r);
            if (s.bevel) {
                // The gloss covers the upper 48% and is inset so a rim of the face stays visible;
                // its corner radius shrinks by the same inset to run parallel to the outer corner.
                const float inset = std::max(1.0f, m * 0.06f);
                dl->AddRectFilled({a.x + inset, a.y + inset}, {b.x - inset, a.y + h * 0.48f},
                                  IM_COL32(255, 255, 255, static_cast<int>(60 * Mathf::Clamp01(c.a))),
                                  std::max(0.0f, r - inset), ImDrawFlags_RoundCornersTop);
            }
            break;
        }
        case SpriteShape::Circle:
        case SpriteShape::Ring: {
            // Keeping the aspect gives a circle of the shorter side in the middle of the
            // rectangle; otherwise the shape stretches to an ellipse.
            const float rx = preserveAspect ? m * 0.5f : w * 0.5f, ry = preserveAspect ? m * 0.5f : h * 0.5f;
            if (s.shape == SpriteShape::Ring) {
                // The stroke is centred on its path, so the path is drawn in by half the thickness
                // and the outer edge meets the ellipse. For m = 50 the line is 6 px wide, the path
                // radius 22, and the ring covers 19 to 25.
                const float t = std::max(1.5f, m * 0.12f);
                for (int i = 0; i < 48; ++i) {
                    const float ang = 2 * Mathf::PI * static_cast<float>(i) / 48;
                    dl->PathLineTo(
                        {centre.x + (rx - t * 0.5f) * std::cos(ang), centre.y + (ry - t * 0.5f) * std::sin(ang)});
                }
                dl->PathStroke(col, ImDrawFlags_Closed, t);
                break;
            }
            if (s.shadow)
                Ellipse(dl, {centre.x, centre.y + m * 0.04f}, rx, ry,
                        IM_COL32(40, 20, 10, static_cast<int>(255 * shadowAlpha)));
            Ellipse(dl, centre, rx, ry, col);
            if (s.highlight)
                Ellipse(dl, {centre.x - rx * 0.25f, centre.y - ry * 0.3f}, rx * 0.42f, ry * 0.3f,
                        IM_COL32(255, 255, 255, static_cast<int>(70 * Mathf::Clamp01(c.a))));
            break;
        }
        case SpriteShape::Star:
            if (s.shadow)
                Star(dl, {centre.x, centre.y + m * 0.04f}, m * 0.5f,
                     IM_COL32(40, 20, 10, static_cast<int>(255 * shadowAlpha)));
            Star(dl, centre, m * 0.5f, col);
            break;
        case SpriteShape::Diamond: {
            const ImVec2 top{centre.x, a.y}, right{b.x, centre.y}, bottom{centre.x, b.y}, left{a.x, centre.y};
            if (s.shadow)
                dl->AddQuadFilled({top.x, top.y + m * 0.04f}, {right.x, right.y + m * 0.04f},
                                  {bottom.x, bottom.y + m * 0.04f}, {left.x, left.y + m * 0.04f},
                                  IM_COL32(40, 20, 10, static_cast<int>(255 * shadowAlpha)));
            dl->AddQuadFilled(top, right, bottom, left, col);
            // Two facets over the base colour, lighter at the upper left and darker at the lower
            // right, give the look of a cut stone.
            dl->AddTriangleFilled(top, centre, left, ToU32(Shade(c, 1.35f)));
            dl->AddTriangleFilled(right, bottom, centre, ToU32(Shade(c, 0.8f)));
            break;
        }
        case SpriteShape::Triangle:
            dl->AddTriangleFilled({centre.x, a.y}, b, {a.x, b.y}, col);
            break;
        }
    }

    // The part of the element that a radial fill covers: a fan from the pivot point of the fill method
    // whose rays stop at the element's edge (or its ellipse, for round sprites).
    void DrawRadialFill(ImDrawList* dl, const Image& img, const SpriteStyle& s, ImVec2 a, ImVec2 b, Color c) {
        const float fill = img.GetFillAmount();
        if (fill <= 0) return;
        // Starts at the centre, which Radial360 keeps; the 90 and 180 degree methods move the
        // pivot to a corner or to the middle of an edge.
        ImVec2 pivot{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        float start = 0, sweep = 2 * Mathf::PI; // screen angles, y down: 0 = right, +pi/2 = down
        const int origin = img.fillOrigin;
        switch (img.fillMethod) {
        case FillMethod::Radial90: {
            const ImVec2 corners[4] = {{a.x, b.y}, {a.x, a.y}, {b.x, a.y}, {b.x, b.y}}; // BL, TL, TR, BR
            const float starts[4] = {-Mathf::PI / 2, 0, Mathf::PI / 2, Mathf::PI};
            // The double modulo brings any origin into 0..3, negative ones too: -1 gives (-1 + 4)
            // % 4 = 3.
            pivot = corners[((origin % 4) + 4) % 4];
            // The start angle points along one edge, so the clockwise quarter turn stays inside.
            // From the bottom left corner it runs from straight up (-pi/2) to right (0).
            start = starts[((origin % 4) + 4) % 4];
            sweep = Mathf::PI / 2;
            break;
        }
        case FillMethod::Radial180: {
            const ImVec2 edges[4] = {{pivot.x, b.y}, {a.x, pivot.y}, {pivot.x, a.y}, {b.x, pivot.y}}; // B, L, T, R
            const float starts[4] = {Mathf::PI, -Mathf::PI / 2, 0, Mathf::PI / 2};
            pivot = edges[((origin % 4) + 4) % 4];
            // The same for a half turn: from the middle of the bottom edge it starts at left (pi),
            // passes up and ends at right.
            start = starts[((origin % 4) + 4) % 4];
            sweep = Mathf::PI;
            break;
        }
        default: {
            const float starts[4] = {Mathf::PI / 2, 0, -Mathf::PI / 2, Mathf::PI}; // bottom, right, top, left
            start = starts[((origin % 4) + 4) % 4];
            break;
        }
        }
        // Radial90/180 sweep from their start edge; clockwise on screen is increasing angle (y down).
        const bool radial360 = img.fillMethod == FillMethod::Radial360;
        const float dir = img.fillClockwise ? 1.0f : -1.0f;
        // Anticlockwise fans begin at the far end of the sweep and turn back. A bottom left
        // quarter then starts at right and turns up. A full circle keeps its start angle and only
        // changes direction.
        if (!radial360 && !img.fillClockwise) start += sweep;
        const float extent = sweep * fill;
        const bool round = s.shape == SpriteShape::Circle || s.shape == SpriteShape::Ring;
        const float rx = (b.x - a.x) * 0.5f, ry = (b.y - a.y) * 0.5f;
        const ImVec2 centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        // Finds where a ray at the given angle leaves the shape. The ellipse formula holds only
        // for rays from the centre, hence the test for Radial360. Otherwise the nearest edge ahead
        // wins, and directions almost parallel to an edge skip it to avoid dividing by nearly
        // zero.
        auto boundary = [&](float ang) -> ImVec2 {
            const float dx = std::cos(ang), dy = std::sin(ang);
            if (round && radial360) return {centre.x + rx * dx, centre.y + ry * dy};
            // Ray from the pivot to the rectangle's edge.
            float t = FLT_MAX;
            if (dx > 1e-6f) t = std::min(t, (b.x - pivot.x) / dx);
            if (dx < -1e-6f) t = std::min(t, (a.x - pivot.x) / dx);
            if (dy > 1e-6f) t = std::min(t, (b.y - pivot.y) / dy);
            if (dy < -1e-6f) t = std::min(t, (a.y - pivot.y) / dy);
            // A pivot on the edge can give a tiny negative distance through rounding; the ray then
            // ends at the pivot.
            if (t == FLT_MAX || t < 0) t = 0;
            return {pivot.x + dx * t, pivot.y + dy * t};
        };
        // One triangle for about every 3.75 degrees, and at least two. A quarter of a full circle
        // needs about 24.
        const int steps = std::max(2, static_cast<int>(std::ceil(extent / (Mathf::PI / 48))));
        const ImU32 col = ToU32(c);
        ImVec2 prev = boundary(start);
        for (int i = 1; i <= steps; ++i) {
            const ImVec2 p = boundary(start + dir * extent * static_cast<float>(i) / steps);
            dl->AddTriangleFilled(pivot, prev, p, col);
            prev = p;
        }
    }

    // Chooses between the plain shape, a clipped one for linear fills and a fan for radial fills.
    // Nearly invisible images return early and cost no vertices.
    void DrawImage(ImDrawList* dl, const UIRenderItem& item, const Image& img) {
        const Color c = item.DrawColor();
        if (c.a <= 0.001f) return;
        const SpriteStyle style = ResolveSprite(img.sprite);
        ImVec2 a{item.screenRect.xMin(), item.screenRect.yMin()}, b{item.screenRect.xMax(), item.screenRect.yMax()};
        if (img.type != ImageType::Filled) {
            DrawShape(dl, style, a, b, c, img.preserveAspect);
            return;
        }
        const float fill = img.GetFillAmount();
        if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
            if (fill <= 0) return;
            // Clip the whole sprite to the filled part, so a rounded gauge keeps its rounded ends.
            ImVec2 ca = a, cb = b;
            if (img.fillMethod == FillMethod::Horizontal) {
                // With a width of 200 and a fill of 0.25 the clip is 50 px wide, at the right end
                // for origin 1 and at the left end otherwise.
                const float w = (b.x - a.x) * fill;
                if (img.fillOrigin == 1)
                    ca.x = b.x - w;
                else
                    cb.x = a.x + w;
            } else {
                const float h = (b.y - a.y) * fill;
                if (img.fillOrigin == 1)
                    cb.y = a.y + h; // from the top
                else
                    ca.y = b.y - h; // from the bottom
            }
            // Intersects with the item's own clip, so a gauge inside a masked area stays masked.
            // The matching pop must follow before returning.
            dl->PushClipRect(ca, cb, true);
            SpriteStyle flat = style;
            // The shadow reaches past the element, and the clip would cut it off in a straight
            // line at the fill edge.
            flat.shadow = false;
            DrawShape(dl, flat, a, b, c, img.preserveAspect);
            dl->PopClipRect();
            return;
        }
        DrawRadialFill(dl, img, style, a, b, c);
    }

    // Lines of a paragraph broken to the width (words, or characters for text without spaces).
    void Layout(ImFont* font, float size, std::string_view text, float wrapWidth, std::vector<Line>& out) {
        out.clear();
        const char* p = text.data();
        const char* end = p + text.size();
        // The wrap function takes a scale relative to the baked size, while the measuring function
        // takes pixels.
        const float scale = size / font->FontSize;
        while (p <= end) {
            const char* nl = std::find(p, end, '\n');
            const char* s = p;
            // An empty paragraph still gets a line, so blank lines take up height.
            if (s == nl) out.push_back({s, s, 0});
            while (s < nl) {
                const char* brk = wrapWidth > 0 ? font->CalcWordWrapPositionA(scale, s, nl, wrapWidth) : nl;
                // The next loop then moves the break past the continuation bytes of a UTF-8
                // character. For a three-byte kana that does not fit, s + 1 becomes s + 3, and the
                // character stays whole.
                if (brk <= s) brk = s + 1; // at least one byte per line, or nothing would ever advance
                while (brk < nl && (static_cast<unsigned char>(*brk) & 0xC0) == 0x80) ++brk;
                // Spaces at the break are left out of the line and its width, or centred and
                // right-aligned lines would look shifted. The next line skips them as well.
                const char* lineEnd = brk;
                while (lineEnd > s && lineEnd[-1] == ' ') --lineEnd;
                out.push_back({s, lineEnd, font->CalcTextSizeA(size, FLT_MAX, 0, s, lineEnd).x});
                s = brk;
                while (s < nl && *s == ' ') ++s;
            }
            // Tested before stepping on, so a text that ends in a newline goes round once more and
            // gets an empty last line.
            if (nl == end) break;
            p = nl + 1;
        }
    }

    // Lays out the text, places the block in the item's rectangle by its alignment and draws it
    // line by line. Font sizes are in interface units and become pixels through scaleFactor.
    void DrawText(ImDrawList* dl, const UIRenderItem& item, const Text& t) {
        if (t.text.empty()) return;
        const Color c = item.DrawColor();
        if (c.a <= 0.001f) return;
        ImFont* font = IsChineseFontName(t.font) ? chineseFont : gameFont;
        if (!font) return;
        const Rect r = item.screenRect;
        const float spacing = std::max(0.1f, t.lineSpacing);
        std::vector<Line> lines;
        float size = static_cast<float>(t.fontSize) * item.scaleFactor;
        // Reads lines by reference, so it is valid only after Layout has run for the same size.
        auto blockHeight = [&](float sz) { return sz * 1.15f * spacing * static_cast<float>(lines.size()); };
        if (t.resizeTextForBestFit) {
            // The bounds are forced into order, 1 <= lo <= hi, so the loop below runs at least
            // once and lines is filled.
            const int hi = std::max(t.resizeTextMaxSize, 1), lo = std::clamp(t.resizeTextMinSize, 1, hi);
            // Tries sizes from the largest down and stops at the first that fits, with half a
            // pixel of tolerance for rounding. If none fits, the smallest stays in use, and size
            // and lines still belong together. Each try is a full layout, so a wide range costs
            // more on long texts.
            for (int s = hi; s >= lo; --s) {
                size = static_cast<float>(s) * item.scaleFactor;
                Layout(font, size, t.text, r.width, lines);
                const bool wide =
                    std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.width > r.width + 0.5f; });
                if (!wide && blockHeight(size) <= r.height + 0.5f) break;
            }
        } else {
            Layout(font, size, t.text, r.width, lines);
        }
        if (size < 1) return;
        const float lineH = size * 1.15f * spacing;
        const int a = static_cast<int>(t.alignment);
        // Alignment is read as a grid of three columns in row order: value 5 gives column 2 and
        // row 1, so right and middle.
        const int col = a % 3, row = a / 3; // 0 left/upper, 1 centre/middle, 2 right/lower
        const float total = blockHeight(size);
        float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - total) * 0.5f : r.yMax() - total;
        // Centres the glyphs in their line. At size 20 and spacing 1 a line is 23 px high, so the
        // text starts 1.5 px lower.
        y += (lineH - size) * 0.5f;
        const bool bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic;
        const ImU32 colour = ToU32(c);
        for (const Line& l : lines) {
            const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.xMax() - l.width;
            dl->AddText(font, size, {x, y}, colour, l.begin, l.end);
            // Bold is drawn as a second copy shifted right by 3.5% of the size, at least 0.6 px,
            // since no bold face is loaded. The line width does not include the shift.
            if (bold) dl->AddText(font, size, {x + std::max(0.6f, size * 0.035f), y}, colour, l.begin, l.end);
            y += lineH;
        }
    }

    // Submits ImGui's lists in order with depth testing off, so later items cover earlier ones. It
    // sets the blend, cull, depth and scissor state it needs; blending and scissoring are off
    // afterwards, and culling and depth testing stay off.
    void RenderDrawData(const ImDrawData* data, int screenW, int screenH) {
        const GlUtil::FramebufferGuard keepTarget;
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha has its own factors so that the target's alpha builds up as coverage. Half
        // transparent over opaque gives 0.5 + 1 * 0.5 = 1; with the colour factors it would drop
        // to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        glViewport(0, 0, screenW, screenH);
        glUseProgram(program);
        glUniform2f(screenLoc, static_cast<float>(screenW), static_cast<float>(screenH));
        glUniform1i(atlasLoc, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* list = data->CmdLists[n];
            // Each list replaces the contents of the same two buffers, so its draws must be issued
            // before the next upload.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                // The clip is cut to the screen first, since glScissor rejects negative sizes; a
                // clip that ends up empty is skipped.
                const float x0 = std::max(0.0f, cmd.ClipRect.x), y0 = std::max(0.0f, cmd.ClipRect.y);
                const float x1 = std::min(static_cast<float>(screenW), cmd.ClipRect.z);
                const float y1 = std::min(static_cast<float>(screenH), cmd.ClipRect.w);
                if (x1 <= x0 || y1 <= y0) continue;
                // OpenGL counts scissor rows from the bottom. On a 1080 px screen a clip from y =
                // 100 to 300 starts at 1080 - 300 = 780 and is 200 high.
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(screenH) - y1),
                          static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId)));
#ifdef TOSSWAY_GLES
                // OpenGL ES 3.0 has no base vertex: the web build's 32-bit indices keep VtxOffset at 0.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
#else
                // Indices count from the command's own first vertex. VtxOffset is added here,
                // which lets 16-bit indices reach lists of more than 65536 vertices.
                glDrawElementsBaseVertex(
                    GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<std::intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                    static_cast<GLint>(cmd.VtxOffset));
#endif
            }
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }
};

UIRenderer::UIRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the GL context to be current still. The zero checks allow for an Init that failed or never
// ran. The ImGui context goes while impl_ still holds the font bytes its atlas refers to.
UIRenderer::~UIRenderer() {
    Impl& i = *impl_;
    if (i.atlasTex) glDeleteTextures(1, &i.atlasTex);
    if (i.ebo) glDeleteBuffers(1, &i.ebo);
    if (i.vbo) glDeleteBuffers(1, &i.vbo);
    if (i.vao) glDeleteVertexArrays(1, &i.vao);
    if (i.program) glDeleteProgram(i.program);
    if (i.context) ImGui::DestroyContext(i.context);
}

// Sets up the program, the buffers and the ImGui context. If the shaders do not build it returns
// false before there is a context, and Render then does nothing. Unreadable fonts are only logged,
// because BuildAtlas has fallbacks.
bool UIRenderer::Init() {
    Impl& i = *impl_;
    i.program = GlUtil::BuildProgram("interface", UiVertexShader, UiFragmentShader);
    if (!i.program) return false;
    i.screenLoc = glGetUniformLocation(i.program, "uScreen");
    i.atlasLoc = glGetUniformLocation(i.program, "uAtlas");
    glGenVertexArrays(1, &i.vao);
    glBindVertexArray(i.vao);
    glGenBuffers(1, &i.vbo);
    glGenBuffers(1, &i.ebo);
    glBindBuffer(GL_ARRAY_BUFFER, i.vbo);
    // The index buffer binding is part of the vertex array's state, so the vertex array has to be
    // bound by now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, i.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes; normalising maps 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    i.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(i.context);
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui writes neither its settings nor a log to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
#ifndef TOSSWAY_GLES
    // Lets ImGui split large lists using VtxOffset. It has to match the draw call in
    // RenderDrawData, which applies the offset only in this build.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
    io.BackendRendererName = "tossway_gl33";
    i.gameFontData = ReadFile(TOSSWAY_GAME_FONT);
    i.chineseFontData = ReadFile(TOSSWAY_CHINESE_FONT);
    if (i.gameFontData.empty()) Log::Error(std::string("interface: cannot read the game font ") + TOSSWAY_GAME_FONT);
    if (i.chineseFontData.empty())
        Log::Error(std::string("interface: cannot read the Chinese font ") + TOSSWAY_CHINESE_FONT);
    return true;
}

std::size_t UIRenderer::GlyphCount() const { return impl_->requestedCount; }
int UIRenderer::AtlasBuilds() const { return impl_->builds; }

// False before the first atlas build, as no font exists yet. The lookup without fallback matters:
// the usual one would return the replacement glyph for a missing character.
bool UIRenderer::HasGlyph(char32_t codepoint, bool chineseFont) const {
    const ImFont* f = chineseFont ? impl_->chineseFont : impl_->gameFont;
    return f && codepoint < 0x10000 && f->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

// Can be called ahead of time, so that characters expected soon join the next atlas build instead
// of causing another one later. The rebuild itself waits for Render.
void UIRenderer::RequestText(std::string_view utf8) {
    ForEachCodepoint(utf8, [&](char32_t cp) { impl_->Request(cp); });
}

// Draws one frame of the interface, with the overlay text on top if it is not empty. Without a
// successful Init or with an empty screen it returns at once.
void UIRenderer::Render(int screenWidth, int screenHeight, const std::string& overlay) {
    Impl& i = *impl_;
    if (!i.context || screenWidth <= 0 || screenHeight <= 0) return;
    ImGui::SetCurrentContext(i.context);
    const std::vector<UIRenderItem> items = UIRenderList::Build();
    // All texts are scanned before anything is drawn, so one rebuild covers every new character of
    // the frame.
    for (const UIRenderItem& item : items)
        if (const auto* t = dynamic_cast<const Text*>(item.graphic)) RequestText(t->text);
    RequestText(overlay);
    // Glyphs are baked near the size they are shown at: about 1/30 of the screen height, within 24..64 px.
    const float bake = std::clamp(std::round(static_cast<float>(screenHeight) / 30.0f / 4.0f) * 4.0f, 24.0f, 64.0f);
    if (i.dirty || bake != i.bakeSize) i.BuildAtlas(bake);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    // ImGui requires a positive time step. Nothing drawn here depends on it, so a constant will
    // do.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    // The background list needs no ImGui window and keeps the order of the items.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const UIRenderItem& item : items) {
        const Rect& clip = item.clip;
        if (clip.width <= 0 || clip.height <= 0) continue;
        dl->PushClipRect({clip.xMin(), clip.yMin()}, {clip.xMax(), clip.yMax()}, true);
        if (const auto* img = dynamic_cast<const Image*>(item.graphic))
            i.DrawImage(dl, item, *img);
        else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            i.DrawText(dl, item, *text);
        dl->PopClipRect();
    }
    if (!overlay.empty() && i.gameFont) {
        // The overlay's size follows the screen, 22.5 px at a height of 1080, and is never below
        // 14 px. The box leaves 6 px beside the text and 4 px above and below it.
        const float size = std::max(14.0f, static_cast<float>(screenHeight) / 48.0f);
        const ImVec2 ts = i.gameFont->CalcTextSizeA(size, FLT_MAX, 0, overlay.c_str());
        dl->AddRectFilled({6, 6}, {18 + ts.x, 14 + ts.y}, IM_COL32(30, 20, 15, 170), 6);
        dl->AddText(i.gameFont, size, {12, 10}, IM_COL32(255, 240, 220, 255), overlay.c_str());
    }
    // Ends the frame and makes the draw data valid; it stays valid until the next NewFrame.
    ImGui::Render();
    i.RenderDrawData(ImGui::GetDrawData(), screenWidth, screenHeight);
}

} // namespace Engine

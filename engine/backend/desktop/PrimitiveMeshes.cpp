/*
 * Builds vertex and index lists on the CPU, either from formulas for the unit shapes or from a
 * caller's mesh. The shapes go through one Builder, which appends vertices and lets Triangle
 * settle the winding from the normals, so the generators need not care about corner order. Custom
 * meshes skip the Builder: their winding is kept and their indices are checked instead. Both paths
 * end in ComputeBounds, so it must run after the last vertex has been added.
 */
#include "engine/backend/desktop/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"

namespace Engine {
namespace {

constexpr int Segments = 32; // around the y axis
constexpr int Rings = 16;    // pole to pole on a sphere

class Builder {
public:
    MeshData data;

    // Returns the new vertex's index, which the callers pass on to Triangle. Vertices are not
    // merged: corners with different normals need separate entries to keep an edge sharp.
    std::uint32_t Vertex(Vector3 p, Vector3 n) {
        data.vertices.push_back({p, n.Normalized()});
        return static_cast<std::uint32_t>(data.vertices.size() - 1);
    }
    // Orders the corners so the face looks along its vertices' normals, whatever order the generator used.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The sum of the three normals stands for the side the face should show. If the cross
        // product points against it, swapping b and c reverses the winding. Vertices must
        // therefore carry their final normals before Triangle is called.
        const Vector3 pa = data.vertices[a].position, pb = data.vertices[b].position, pc = data.vertices[c].position;
        const Vector3 n = data.vertices[a].normal + data.vertices[b].normal + data.vertices[c].normal;
        const Vector3 face = Vector3::Cross(pc - pa, pb - pa);
        // The cross product's length is twice the area, so this drops faces whose doubled area is
        // under 1e-7. A tolerance is used because rounding keeps sin(pi) from being exactly 0 at
        // the lower pole.
        if (face.SqrMagnitude() < 1e-14f) return; // degenerate (a pole): nothing to draw
        if (Vector3::Dot(face, n) >= 0)
            data.indices.insert(data.indices.end(), {a, b, c});
        else
            data.indices.insert(data.indices.end(), {a, c, b});
    }
    // Splits along the a-c diagonal, so the corners must come in order around the quad, in either
    // direction.
    void QuadFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat rectangle: centre, two half-edge vectors and the normal.
    void Rectangle(Vector3 centre, Vector3 u, Vector3 v, Vector3 n) {
        const auto a = Vertex(centre - u - v, n), b = Vertex(centre + u - v, n);
        const auto c = Vertex(centre + u + v, n), d = Vertex(centre - u + v, n);
        QuadFace(a, b, c, d);
    }
    // A disc in a plane of constant y, facing up or down.
    void Disc(float y, float radius, bool up) {
        const Vector3 n = up ? Vector3::Up() : Vector3::Down();
        const auto centre = Vertex({0, y, 0}, n);
        // Runs to Segments inclusive: 33 rim vertices, the last lying on the first, close the fan.
        // From the second one on, each makes a triangle with its predecessor and the centre, 32 in
        // all.
        for (int i = 0; i <= Segments; ++i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / Segments;
            const auto v = Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
            if (i > 0) Triangle(centre, v - 1, v);
        }
    }
    // A grid over a parametric surface: f(u, v) gives position and normal, u around, v along.
    template <typename F>
    void Surface(int uSteps, int vSteps, F f) {
        // Indices are offset by the vertices already present, so several surfaces can share one
        // mesh. Each row holds uSteps + 1 vertices, the seam being stored twice. With 32 steps and
        // base 0, cell i = 2, j = 1 starts at 1 * 33 + 2 = 35 and uses corners 35, 36, 69 and 68.
        const auto base = static_cast<std::uint32_t>(data.vertices.size());
        for (int j = 0; j <= vSteps; ++j)
            for (int i = 0; i <= uSteps; ++i) {
                auto [p, n] = f(static_cast<float>(i) / uSteps, static_cast<float>(j) / vSteps);
                Vertex(p, n);
            }
        const auto row = static_cast<std::uint32_t>(uSteps + 1);
        for (int j = 0; j < vSteps; ++j)
            for (int i = 0; i < uSteps; ++i) {
                const std::uint32_t a = base + j * row + i;
                QuadFace(a, a + 1, a + row + 1, a + row);
            }
    }
};

struct PN {
    Vector3 p, n;
};

// Takes the middle of the axis-aligned box as centre and the farthest vertex as radius; this
// encloses all vertices but need not be the smallest sphere. The unit box gives centre 0 and
// radius sqrt(0.75), about 0.866. An empty mesh keeps radius 0.
void ComputeBounds(MeshData& data) {
    if (data.vertices.empty()) return;
    Vector3 lo = data.vertices[0].position, hi = lo;
    for (const auto& v : data.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    data.boundsCenter = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const auto& v : data.vertices) r2 = std::max(r2, (v.position - data.boundsCenter).SqrMagnitude());
    data.boundsRadius = std::sqrt(r2);
}

// On a sphere the unit normal is also the direction from the centre, so the position is that
// normal scaled and then shifted along y.
PN SpherePoint(float u, float v, float radius, float yOffset) {
    const float theta = 2 * Mathf::PI * u, phi = Mathf::PI * v; // phi 0 at the top
    const Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
    return {n * radius + Vector3{0, yOffset, 0}, n};
}

} // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh kind) {
    Builder b;
    switch (kind) {
    case PrimitiveMesh::Box: {
        const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
        // The other two axes, taken cyclically, span each face. Six faces with four vertices of
        // their own make 24 vertices, so normals stay flat across the edges.
        for (int a = 0; a < 3; ++a)
            for (float s : {1.0f, -1.0f}) {
                const Vector3 n = axes[a] * s;
                b.Rectangle(n * 0.5f, axes[(a + 1) % 3] * 0.5f, axes[(a + 2) % 3] * 0.5f, n);
            }
        break;
    }
    case PrimitiveMesh::Sphere:
        b.Surface(Segments, Rings, [](float u, float v) { return SpherePoint(u, v, 0.5f, 0); });
        break;
    case PrimitiveMesh::Cylinder:
        b.Surface(Segments, 1, [](float u, float v) {
            const float a = 2 * Mathf::PI * u;
            const Vector3 n{std::cos(a), 0, std::sin(a)};
            return PN{Vector3{n.x * 0.5f, 0.5f - v, n.z * 0.5f}, n};
        });
        b.Disc(0.5f, 0.5f, true);
        b.Disc(-0.5f, 0.5f, false);
        break;
    case PrimitiveMesh::Capsule:
        // The top half covers phi 0 to pi/2 around y = 0.5, the lower one the rest around y =
        // -0.5. With the unit tube between them the capsule is 2 high and 1 wide.
        b.Surface(Segments, Rings / 2, [](float u, float v) { return SpherePoint(u, v * 0.5f, 0.5f, 0.5f); });
        b.Surface(Segments, 1, [](float u, float v) {
            const float a = 2 * Mathf::PI * u;
            const Vector3 n{std::cos(a), 0, std::sin(a)};
            return PN{Vector3{n.x * 0.5f, 0.5f - v, n.z * 0.5f}, n};
        });
        b.Surface(Segments, Rings / 2, [](float u, float v) { return SpherePoint(u, 0.5f + v * 0.5f, 0.5f, -0.5f); });
        break;
    case PrimitiveMesh::Plane:
        b.Rectangle(Vector3::Zero(), {0.5f, 0, 0}, {0, 0, 0.5f}, Vector3::Up());
        b.data.twoSided = true;
        break;
    case PrimitiveMesh::Quad:
        b.Rectangle(Vector3::Zero(), {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::Back());
        b.data.twoSided = true;
        break;
    case PrimitiveMesh::Cone: {
        // The slant normal of a cone of radius 0.5 and height 1 leans up by atan(0.5).
        const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
        // The radius grows from 0 at the apex (v = 0) to 0.5 at the base. The apex is repeated for
        // each step around, because each copy needs the slant normal of its own direction.
        b.Surface(Segments, 1, [&](float u, float v) {
            const float a = 2 * Mathf::PI * u, r = 0.5f * v;
            return PN{Vector3{r * std::cos(a), 0.5f - v, r * std::sin(a)},
                      Vector3{nr * std::cos(a), ny, nr * std::sin(a)}};
        });
        b.Disc(-0.5f, 0.5f, false);
        break;
    }
    case PrimitiveMesh::Torus:
        // The tube's centre line has radius 0.5 and the tube itself 0.1, so the torus reaches 0.6
        // from the axis and is 0.2 high. The longer way round gets 64 steps.
        b.Surface(Segments * 2, Rings, [](float u, float v) {
            const float a = 2 * Mathf::PI * u, t = 2 * Mathf::PI * v;
            const Vector3 ring{std::cos(a), 0, std::sin(a)};
            const Vector3 n = ring * std::cos(t) + Vector3::Up() * std::sin(t);
            return PN{ring * 0.5f + n * 0.1f, n};
        });
        break;
    case PrimitiveMesh::Custom:
        break;
    }
    ComputeBounds(b.data);
    // A member of a local object is not moved implicitly on return; without std::move both vectors
    // would be copied.
    return std::move(b.data);
}

MeshData BuildCustomMesh(const Mesh& mesh) {
    MeshData out;
    out.twoSided = true;
    const std::size_t count = mesh.vertices.size();
    std::size_t dropped = 0;
    bool useNormals = !mesh.normals.empty();
    if (useNormals && mesh.normals.size() != count) {
        Log::Error("mesh: " + std::to_string(mesh.normals.size()) + " normals for " + std::to_string(count) +
                   " vertices; using flat normals");
        useNormals = false;
    }
    // Counts single indices, not triangles: a list of 8 makes two triangles and leaves 2 dropped.
    if (mesh.indices.size() % 3 != 0) dropped += mesh.indices.size() % 3;
    const std::size_t triangles = mesh.indices.size() / 3;
    if (useNormals) {
        // Vertices are copied one for one, so the mesh's indices stay valid unchanged. Vertices
        // that no triangle names are kept too and count towards the bounds.
        out.vertices.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            out.vertices.push_back({mesh.vertices[i], mesh.normals[i].Normalized()});
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
            if (a >= count || b >= count || c >= count) {
                dropped += 3;
                continue;
            }
            out.indices.insert(out.indices.end(), {a, b, c});
        }
    } else {
        // Flat shading needs one normal per face, so no vertex is shared: each kept triangle adds
        // three vertices and three consecutive indices. The normal follows the given winding.
        out.vertices.reserve(triangles * 3);
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
            if (a >= count || b >= count || c >= count) {
                dropped += 3;
                continue;
            }
            const Vector3 pa = mesh.vertices[a], pb = mesh.vertices[b], pc = mesh.vertices[c];
            const Vector3 n = Vector3::Cross(pc - pa, pb - pa).Normalized();
            const auto base = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.push_back({pa, n});
            out.vertices.push_back({pb, n});
            out.vertices.push_back({pc, n});
            out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
        }
    }
    if (dropped > 0) Log::Error("mesh: dropped " + std::to_string(dropped) + " indices out of range or incomplete");
    ComputeBounds(out);
    return out;
}

} // namespace Engine

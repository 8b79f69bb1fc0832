#pragma once
// Triangle geometry for the renderer, built on the CPU: the unit primitives of MeshRenderer.h and custom meshes
// turned into one interleaved form. Every triangle is wound counter-clockwise seen from the side its normals
// face, which in our left-handed world means Cross(c - a, b - a) points along the normal; the renderer culls
// the other side. No GL here, so the geometry is tested without a display.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    Vector3 boundsCenter; // a sphere around every vertex, in the mesh's own space
    float boundsRadius = 0;
    bool twoSided = false; // open surfaces (planes, quads, custom meshes such as cups) show both sides
};

// The unit primitive; Custom gives an empty mesh.
MeshData BuildPrimitiveMesh(PrimitiveMesh kind);
// A custom mesh: given normals are kept (normalised), missing ones become flat normals per triangle. Triangles
// that name a vertex out of range, and a normal list whose length differs from the vertices', are dropped
// with an error line rather than read out of bounds.
MeshData BuildCustomMesh(const Mesh& mesh);

} // namespace Engine

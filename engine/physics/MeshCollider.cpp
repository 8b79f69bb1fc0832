/*
 * Validates a triangle list before adopting it, then lends it to the physics side through
 * Describe.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/base/Log.h"

namespace Engine {

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("MeshCollider: index count " + std::to_string(indices.size()) + " is not a multiple of 3");
        return false;
    }
    // With 4 vertices, indices 0 to 3 pass and 4 is refused. Empty lists pass and clear the mesh.
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            Log::Error("MeshCollider: index " + std::to_string(i) + " is outside the " +
                       std::to_string(vertices.size()) + " vertices");
            return false;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
    return true;
}

ColliderShape MeshCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // These point into this collider's own vectors, so the shape is usable only while the collider
    // lives and its mesh is not replaced.
    s.vertices = &vertices_;
    s.indices = &indices_;
    return s;
}

} // namespace Engine

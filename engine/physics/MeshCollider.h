#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

// A triangle mesh for static or kinematic geometry (floors, cup shells). A triangle mesh cannot move under
// forces: on a non-kinematic Rigidbody it is left out of the body (with an error on the log).
// Triangles are one-sided for nothing: both faces collide.
class MeshCollider final : public Collider {
public:
    // Indices are three per triangle into vertices. A mesh with an index out of range, or a count that is not a
    // multiple of three, is refused with an error and the previous mesh is kept.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& GetVertices() const { return vertices_; }
    const std::vector<int>& GetIndices() const { return indices_; }

protected:
    ColliderShape Describe() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

} // namespace Engine

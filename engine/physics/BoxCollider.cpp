/*
 * Keeps a box's edge lengths as absolute values, so -2 is stored as 2, and reports them through
 * Describe.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace Engine {

void BoxCollider::SetSize(Vector3 size) {
    size_ = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    ShapeChanged();
}

ColliderShape BoxCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

} // namespace Engine

/*
 * Keeps a sphere's radius non-negative and hands it over unscaled; the physics world applies the
 * object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = std::fabs(radius);
    ShapeChanged();
}

ColliderShape SphereCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

} // namespace Engine

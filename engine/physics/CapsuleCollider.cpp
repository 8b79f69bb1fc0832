/*
 * Holds a capsule's radius, height and axis for Describe to report. Accepted changes go through
 * ShapeChanged, which tells the physics world if the collider is registered there.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/base/Log.h"

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = std::fabs(radius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = std::fabs(height);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // A bad axis leaves the old one in place and triggers no rebuild.
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider: direction must be 0, 1 or 2, got " + std::to_string(direction));
        return;
    }
    direction_ = direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

} // namespace Engine

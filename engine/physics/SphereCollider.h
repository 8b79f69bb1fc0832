#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// Scaled by the largest axis of the object's lossy scale, so it stays a sphere.
class SphereCollider final : public Collider {
public:
    float GetRadius() const { return radius_; } // 0.5 by default
    void SetRadius(float radius);

protected:
    ColliderShape Describe() const override;

private:
    float radius_ = 0.5f;
};

} // namespace Engine

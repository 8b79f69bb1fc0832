#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

// A capsule along one local axis. Height is end to end, caps included; a height below twice the radius gives a
// sphere. The radius scales with the larger of the two other axes.
class CapsuleCollider final : public Collider {
public:
    float GetRadius() const { return radius_; } // 0.5 by default
    void SetRadius(float radius);
    float GetHeight() const { return height_; } // 2 by default
    void SetHeight(float height);
    int GetDirection() const { return direction_; } // 0 x, 1 y (default), 2 z
    void SetDirection(int direction);

protected:
    ColliderShape Describe() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace Engine

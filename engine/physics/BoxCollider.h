#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    Vector3 GetSize() const { return size_; } // full edge lengths before scale; 1 x 1 x 1 by default
    void SetSize(Vector3 size);

protected:
    ColliderShape Describe() const override;

private:
    Vector3 size_ = Vector3::One();
};

} // namespace Engine

#pragma once
// A half-line in world space; direction is unit length.
#include "engine/core/Math.h"

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace Engine

#pragma once
// What a component's OnCollisionEnter receives. Every pointer is valid for the duration of the call only:
// keep a Handle if you need the other object later.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point;        // on the other collider's surface, world space
    Vector3 normal;       // unit, pointing from the other collider towards this one
    float separation = 0; // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    GameObject* gameObject = nullptr;   // its object
    Rigidbody* rigidbody = nullptr;     // the other's rigidbody, null for a static collider
    std::vector<ContactPoint> contacts; // at least one
    Vector3 relativeVelocity;           // other's velocity minus this one's, just before the step that touched

    const std::string& GetTag() const { return gameObject->GetTag(); }
    bool CompareTag(const std::string& tag) const { return gameObject->CompareTag(tag); }
};

} // namespace Engine

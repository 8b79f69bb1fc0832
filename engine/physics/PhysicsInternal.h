#pragma once
// Internal to engine/physics: the Bullet side of a body. Nothing outside this folder includes it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {
class Collider;
class Rigidbody;
} // namespace Engine

namespace Engine::Physics {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

enum class Motion { Static, Kinematic, Dynamic };

struct MeshData {
    std::vector<btScalar> vertices; // x, y, z, already scaled
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// One Bullet rigid body: a Rigidbody's (its solid colliders as one shape) or a lone collider's.
struct Body {
    Rigidbody* rigidbody = nullptr;    // the owner of a rigidbody's body
    Collider* own = nullptr;           // the collider of a lone body
    Handle<Rigidbody> follows;         // a lone trigger under a rigidbody: moves with its object, kinematically
    GameObject* ref = nullptr;         // the object whose Transform the body mirrors
    std::vector<Collider*> parts;      // members, in registration order
    std::vector<Collider*> shapeParts; // members in the shape; index = compound child index
    Motion motion = Motion::Static;
    bool trigger = false;
    bool promoted = false; // a static collider that was moved, kinematic from then on
    bool compound = false;
    bool inWorld = false;
    bool dirty = true; // shape to be rebuilt before the next step
    bool warnedMesh = false;
    std::unique_ptr<btRigidBody> rb;
    std::vector<std::unique_ptr<btCollisionShape>> shapes; // children first, the root last
    std::vector<std::unique_ptr<MeshData>> meshes;
    bool hasOffset = false; // body pose = ref pose * offset (a lone shape's center and child pose)
    btTransform offset = btTransform::getIdentity();
    btTransform offsetInverse = btTransform::getIdentity();
    std::uint64_t refVersion = ~std::uint64_t{0};
    std::vector<std::uint64_t> partVersions; // per shape part: its chain below ref; 0 for parts on ref
    Vector3 refScale{};
    btVector3 preVelocity{0, 0, 0}; // linear velocity before the current step
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The collider behind a contact's shape index (a compound's child index; -1 for a lone shape).
    Collider* ColliderAt(int index) const {
        if (shapeParts.empty()) return nullptr;
        if (!compound || index < 0 || static_cast<std::size_t>(index) >= shapeParts.size()) return shapeParts[0];
        return shapeParts[static_cast<std::size_t>(index)];
    }
};

} // namespace Engine::Physics

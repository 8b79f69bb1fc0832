#pragma once
// Base of every collider. A collider takes part in the physics world while it is enabled and its object is
// active in the hierarchy; disabling it, deactivating its object or destroying it takes it out at once (its
// trigger partners get their OnTriggerExit then), and enabling it again puts it back at the next fixed step.
//
// Grouping: the solid colliders on an object with a Rigidbody and on its children (down to, but not into, a
// child with its own Rigidbody) form one body, a compound when there is more than one. A collider with no
// Rigidbody above it is static; if its Transform is moved it becomes a kinematic body and pushes what it
// meets. A trigger is always a body of its own; under a Rigidbody it follows its object kinematically, and its
// events go to the Rigidbody's object as well as its own.
//
// Transform, lossy scale and center are read when the shape is built and whenever the Transform changes.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {

class Rigidbody;

namespace Physics {
class World;
struct Body;
} // namespace Physics

// The geometry a collider asks the world to build, in the collider's local, unscaled units.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 size = Vector3::One();                  // box: full edge lengths
    float radius = 0.5f;                            // sphere, capsule
    float height = 2.0f;                            // capsule: end to end, caps included
    int direction = 1;                              // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vector3>* vertices = nullptr; // mesh
    const std::vector<int>* indices = nullptr;      // mesh: three per triangle
};

class Collider : public Component {
public:
    ~Collider() override;

    bool GetIsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    Vector3 GetCenter() const { return center_; } // local offset of the shape, scaled with the object
    void SetCenter(Vector3 center);
    const PhysicMaterial& GetMaterial() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    // The rigidbody this collider moves with, or null when static. Known from the first fixed step after the
    // collider (or the rigidbody) was enabled.
    Rigidbody* GetAttachedRigidbody() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;
    virtual ColliderShape Describe() const = 0;
    void ShapeChanged(); // a derived setter changed the geometry: the body is rebuilt before the next step

private:
    friend class Physics::World;

    bool isTrigger_ = false;
    Vector3 center_{};
    PhysicMaterial material_{};

    // Owned by the world while registered.
    bool registered_ = false;
    bool shapeDirty_ = false;
    std::uint32_t seq_ = 0; // registration order; orders event delivery
    Physics::Body* body_ = nullptr;
    Handle<Rigidbody> attached_;
};

} // namespace Engine

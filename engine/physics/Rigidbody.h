#pragma once
// Makes its object move under physics. The colliders on the object and its children (see Collider.h) give it
// its shape; with none it still falls, touching nothing. After each fixed step a non-kinematic body writes its
// pose to the Transform; moving the Transform yourself teleports the body (its velocity is kept).
//
// Kinematic: the body ignores forces and gravity and follows its Transform, pushing the dynamic bodies it
// meets. Turning kinematic off again lets it fall from where it stands, at rest.
// Sleep: a body that stays slow for a while sleeps and costs nothing; a sleeping body keeps its contacts and
// triggers, and wakes when touched, moved, given a velocity or a force.
// While the object is inactive the rigidbody keeps its settings and last velocity and takes them back with it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

namespace Physics {
class World;
struct Body;
} // namespace Physics

enum class ForceMode {
    Force,         // mass * distance / s^2, spread over the next fixed step
    Acceleration,  // distance / s^2 over the next fixed step, whatever the mass
    Impulse,       // mass * distance / s, at once
    VelocityChange // distance / s, at once, whatever the mass
};

enum class CollisionDetectionMode {
    Discrete,  // cheapest; a fast, small body may pass through a thin wall
    Continuous // sweeps fast bodies so they do not tunnel (thrown balls)
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float GetMass() const { return mass_; } // 1 by default; values at or below 0 are refused
    void SetMass(float mass);

    Vector3 GetVelocity() const;               // world units per second
    void SetVelocity(Vector3 velocity);        // ignored while kinematic
    Vector3 GetAngularVelocity() const;        // radians per second about each world axis
    void SetAngularVelocity(Vector3 velocity); // ignored while kinematic

    bool GetIsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool GetUseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    float GetDrag() const { return drag_; } // linear damping per second; 0 by default
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; } // 0.05 by default
    void SetAngularDrag(float drag);
    bool GetFreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode GetCollisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Ignored while kinematic. Force and Acceleration act during the next fixed step only.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    void Sleep(); // stops it until something wakes it
    void WakeUp();
    bool IsSleeping() const; // a kinematic body never sleeps

    Vector3 GetPosition() const; // the body's position (its Transform's after each step)

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class Physics::World;

    float mass_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    Vector3 velocity_{}; // kept while there is no body (inactive object)
    Vector3 angularVelocity_{};
    bool registered_ = false;
    Physics::Body* body_ = nullptr; // owned by the world while registered
};

} // namespace Engine

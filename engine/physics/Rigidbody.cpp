/*
 * Holds a rigid body's settings and passes changes on to the physics world, which builds the
 * Bullet body behind body_ while the component is enabled. Velocity lives in two places: the
 * fields serve while there is no body, the Bullet body once there is one, and World copies between
 * them on enable and disable. Setters for mass, drag and the like store the value first and then
 * call RigidbodyChanged, which reads it back from here. Forces and velocities go straight to
 * Bullet and wake the body.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/World.h"

namespace Engine {

using Physics::FromBt;
using Physics::ToBt;

Rigidbody::~Rigidbody() {
    if (registered_) Physics::World::Instance().RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() { Physics::World::Instance().AddRigidbody(*this); }

void Rigidbody::OnDisable() {
    if (registered_) Physics::World::Instance().RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the old mass then stays.
    if (!(mass > 0)) {
        Log::Error("Rigidbody on " + GetGameObject()->GetPath() + ": mass must be above 0, got " +
                   std::to_string(mass));
        return;
    }
    mass_ = mass;
    if (registered_) Physics::World::Instance().RigidbodyChanged(*this);
}

Vector3 Rigidbody::GetVelocity() const { return body_ ? FromBt(body_->rb->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (isKinematic_) return;
    velocity_ = velocity;
    if (!body_) return;
    body_->rb->setLinearVelocity(ToBt(velocity));
    body_->rb->activate(true);
}

Vector3 Rigidbody::GetAngularVelocity() const {
    return body_ ? FromBt(body_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (isKinematic_) return;
    angularVelocity_ = velocity;
    if (!body_) return;
    body_->rb->setAngularVelocity(ToBt(velocity));
    body_->rb->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // Either way the body starts from rest: a kinematic body's velocity is its Transform's motion, and a body
    // let go falls from where it stands.
    velocity_ = angularVelocity_ = Vector3::Zero();
    if (!body_) return;
    body_->rb->setLinearVelocity(btVector3(0, 0, 0));
    body_->rb->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one, so closing the gap stops a leftover velocity from appearing in the next step.
    body_->rb->setInterpolationWorldTransform(body_->rb->getWorldTransform());
    Physics::World::Instance().RigidbodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    if (registered_) Physics::World::Instance().RigidbodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag < 0 ? 0 : drag;
    if (registered_) Physics::World::Instance().RigidbodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag < 0 ? 0 : drag;
    if (registered_) Physics::World::Instance().RigidbodyChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (registered_) Physics::World::Instance().RigidbodyChanged(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    detection_ = mode;
    if (registered_) Physics::World::Instance().RigidbodyChanged(*this);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    if (!body_) {
        // No body while the object is inactive: instant modes still change the kept velocity.
        if (mode == ForceMode::VelocityChange)
            velocity_ += force;
        else if (mode == ForceMode::Impulse)
            velocity_ += force / mass_;
        return;
    }
    btRigidBody& rb = *body_->rb;
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(ToBt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides forces by the mass, so multiplying first cancels it: acceleration 5 on
        // mass 2 becomes force 10, which again gives 5.
        rb.applyCentralForce(ToBt(force * mass_));
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VelocityChange:
        rb.applyCentralImpulse(ToBt(force * mass_));
        break;
    }
    rb.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_ || !body_) return;
    btRigidBody& rb = *body_->rb;
    const btVector3 t = ToBt(torque);
    // Bullet stores the inverse tensor; inverting it gives the world-space inertia that turns an
    // angular acceleration into a torque.
    const btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        rb.applyTorque(inertia * t);
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        // Writing the velocity directly bypasses Bullet's angular factor, so it is applied by
        // hand; with rotation frozen the factor is 0 and nothing changes.
        rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
        break;
    }
    rb.activate(true);
}

void Rigidbody::Sleep() {
    if (isKinematic_ || !body_) return;
    btRigidBody& rb = *body_->rb;
    // Velocities are cleared first, so the body does not resume its old motion on waking.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_) body_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ && body_->rb->getActivationState() == ISLAND_SLEEPING; }

Vector3 Rigidbody::GetPosition() const {
    if (!body_) return GetGameObject()->GetTransform().GetPosition();
    btTransform pose = body_->rb->getWorldTransform();
    // The Bullet body sits at its single shape's centre, so the offset is undone to get the
    // object's position: a body at (3, 6, 0) whose shape centre is 1 above the object gives (3, 5,
    // 0).
    if (body_->hasOffset) pose = pose * body_->offsetInverse;
    return FromBt(pose.getOrigin());
}

} // namespace Engine

#include "engine/physics/Collider.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"

namespace Engine {

Collider::~Collider() {
    // Normally OnDisable has already taken it out; this covers a component freed without its hooks.
    if (registered_) Physics::World::Instance().RemoveCollider(*this, false);
}

Rigidbody* Collider::GetAttachedRigidbody() const { return attached_.Get(); }

void Collider::OnEnable() { Physics::World::Instance().AddCollider(*this); }

void Collider::OnDisable() {
    if (registered_) Physics::World::Instance().RemoveCollider(*this, true);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    if (!registered_) {
        isTrigger_ = isTrigger;
        return;
    }
    // Its pairs change kind: end them (both sides get their exits) and join again as a new collider.
    Physics::World& world = Physics::World::Instance();
    world.RemoveCollider(*this, true, true);
    isTrigger_ = isTrigger;
    if (IsActiveAndEnabled()) world.AddCollider(*this);
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (registered_) Physics::World::Instance().ColliderChanged(*this);
}

} // namespace Engine

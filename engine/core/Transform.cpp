/*
 * Converts between parent-relative and world poses on demand and caches no world values, so a
 * world getter costs one step per ancestor. World setters turn the request into a local value and
 * finish in the local setters, which normalise rotations and stamp the version that
 * HierarchyVersion compares. Sibling changes reorder the parent's child list without touching that
 * version.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Engine {

Transform* Transform::GetParent() const {
    GameObject* p = owner_->GetParent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->GetGameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::GetChildCount() const { return owner_->GetChildren().size(); }

Transform* Transform::GetChild(std::size_t index) const {
    const auto& children = owner_->GetChildren();
    return index < children.size() ? &children[index]->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = owner_->FindChild(path);
    return found ? &found->GetTransform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    GameObject* p = owner_->GetParent();
    if (!p) return 0;
    const auto& siblings = p->GetChildren();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), owner_) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    GameObject* p = owner_->GetParent();
    if (!p) return;
    auto& siblings = const_cast<std::vector<GameObject*>&>(p->GetChildren());
    // Removal comes first, so the index refers to the list without this object: with A, B, C,
    // moving A to 1 leaves B, C and inserts to give B, A, C. An index equal to the remaining size
    // appends.
    std::erase(siblings, owner_);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, owner_);
}

// Relies on the clamp in SetSiblingIndex to bring this oversized index down to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(GetChildCount() + 1000000)); }

Vector3 Transform::GetPosition() const {
    const Transform* p = GetParent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 worldPosition) {
    const Transform* p = GetParent();
    SetLocalPosition(p ? p->InverseTransformPoint(worldPosition) : worldPosition);
}

Quaternion Transform::GetRotation() const {
    Quaternion q = localRotation_;
    // Ancestors multiply on the left, so the root's rotation is applied last.
    for (const Transform* p = GetParent(); p; p = p->GetParent()) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion worldRotation) {
    const Transform* p = GetParent();
    // World is parent times local, so the parent's inverse goes on the left to recover the local
    // part.
    SetLocalRotation(p ? p->GetRotation().Inverse() * worldRotation : worldRotation);
}

Vector3 Transform::GetLossyScale() const {
    // A plain per-axis product that ignores rotation: under a parent scaled (2, 1, 1), a child
    // turned 90 degrees about z still reports (2, 1, 1), though its own y axis is the stretched
    // one.
    Vector3 s = localScale_;
    for (const Transform* p = GetParent(); p; p = p->GetParent()) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (GetPosition() - point));
    SetRotation(q * GetRotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    const Vector3 d = worldTarget - GetPosition();
    // A target at this very position gives no direction, so the rotation is kept.
    if (d.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = GetParent();
    return p ? p->LocalToWorldMatrix() * local : local;
}

std::uint64_t Transform::HierarchyVersion() const {
    std::uint64_t v = version_;
    // The maximum is enough because stamps come from one global counter: 5 here and 9 on the
    // parent give 9, and touching this transform next gives at least 10.
    for (const Transform* p = GetParent(); p; p = p->GetParent()) v = std::max(v, p->version_);
    return v;
}

} // namespace Engine

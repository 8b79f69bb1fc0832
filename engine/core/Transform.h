#pragma once
// Position, rotation and scale of a GameObject, local to its parent. World values are derived by walking the
// parent chain. The hierarchy itself (parent, children) lives on GameObject; Transform forwards to it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* GetGameObject() const { return owner_; }
    Transform* GetParent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t GetChildCount() const;
    Transform* GetChild(std::size_t index) const;
    Transform* Find(std::string_view path) const; // "A/B/C" below this transform, inactive objects included
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

    Vector3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    Quaternion GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    Vector3 GetLocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }

    Vector3 GetPosition() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }

    void Translate(Vector3 worldDelta) { SetPosition(GetPosition() + worldDelta); }
    void Rotate(Vector3 eulerDegrees); // about the local axes
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
    Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return GetRotation().Inverse() * world; }

    // Bumped on every change of this transform; physics compares it to see whether a body must follow.
    std::uint64_t Version() const { return version_; }
    // True when this transform or an ancestor changed since 'version' (walks the chain).
    std::uint64_t HierarchyVersion() const;

private:
    friend class GameObject;
    void Touch() { version_ = ++globalVersion_; }

    GameObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
    std::uint64_t version_ = 0;
    static inline std::uint64_t globalVersion_ = 0;
};

} // namespace Engine

/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen. World
 * conversions pass through view space (ToView, FromView) and are scaled by HalfExtentAtDepth();
 * screen conversions shift and scale by PixelRect(). Y is flipped only between view and viewport,
 * since viewport and screen both run downwards. The screen size is read again on each call, so a
 * resize takes effect at the next conversion.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace Engine {
namespace {

// Enabled cameras in the order they were enabled. Entries leave in OnDisable and, should a scene teardown skip
// the hooks, in the destructor, so the list never holds a freed camera.
std::vector<Camera*>& Registry() {
    static auto* cameras = new std::vector<Camera*>; // never destroyed: cameras may outlive static teardown
    return *cameras;
}

void Unregister(Camera* camera) { std::erase(Registry(), camera); }

} // namespace

Camera::~Camera() { Unregister(this); }

void Camera::OnEnable() {
    // A camera that is already listed keeps its place; a second entry would make allCameras()
    // return it twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void Camera::OnDisable() { Unregister(this); }

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && c->GetGameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Sorts the copy: the registry must stay in enabling order, which main() relies on to pick
    // among several tagged cameras.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::AddCanvasCamera(GameObject& parent, std::string name) {
    GameObject* object = GameObject::Create(std::move(name), &parent);
    object->GetTransform().SetLocalPosition(Vector3::Zero());
    object->GetTransform().SetLocalRotation(Quaternion::Identity());
    auto* camera = object->AddComponent<Camera>();
    camera->orthographic = true;
    camera->clearFlags = CameraClearFlags::Depth;
    // Places it after cameras left at the default depth 0; one with a depth above 1 would still
    // draw later.
    camera->depth = 1;
    return camera;
}

Rect Camera::PixelRect() const {
    const auto& app = Application::Instance();
    const float w = static_cast<float>(app.ScreenWidth()), h = static_cast<float>(app.ScreenHeight());
    // Clamps the edges, not the size, so the part off the screen is cut away: x = -0.25 with width
    // 0.5 on a 1080-pixel screen gives 0 to 270.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::ToView(Vector3 world) const {
    const Transform& t = GetTransform();
    // Undoes the translation first, then the rotation, the reverse of FromView(). The transform's
    // scale is left out, so it does not stretch the view.
    return t.GetRotation().Inverse() * (world - t.GetPosition());
}

Vector3 Camera::FromView(Vector3 view) const {
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * view;
}

Vector2 Camera::HalfExtentAtDepth(float z) const {
    const float aspect = Aspect();
    if (orthographic) return {orthographicSize * aspect, orthographicSize};
    // At the default 60 degrees and z = 10, tan(30°) gives a half height of about 5.77. A negative
    // z gives negative extents.
    const float halfH = z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {halfH * aspect, halfH};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = ToView(world);
    float z = v.z;
    // A point in the camera's plane has no projection; keep it finite (far off-screen) instead of dividing by 0.
    if (!orthographic && std::fabs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
    // The orthographic extent does not depend on depth, so any value serves there. For a
    // perspective point behind the camera the negative extents mirror x and y; callers can tell by
    // the negative z that is returned.
    const Vector2 half = HalfExtentAtDepth(orthographic ? 1.0f : z);
    const float ndcX = half.x != 0 ? v.x / half.x : 0;
    const float ndcY = half.y != 0 ? v.y / half.y : 0;
    // Returns the true depth, not the adjusted one. The top edge, ndcY = 1, becomes y = 0.
    return {(ndcX + 1) * 0.5f, (1 - ndcY) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float ndcX = viewport.x * 2 - 1;
    const float ndcY = 1 - viewport.y * 2;
    // In perspective a depth of 0 makes the extents 0, so every viewport point maps to the
    // camera's own position.
    const Vector2 half = HalfExtentAtDepth(viewport.z);
    return FromView({ndcX * half.x, ndcY * half.y, viewport.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = PixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // In perspective nearClipPlane must not be 0: the origin would coincide with the camera and
    // leave no direction to normalize.
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return {origin, GetTransform().Forward().Normalized()};
    return {origin, (origin - GetTransform().GetPosition()).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Unit scale keeps this matrix in agreement with ToView().
    return Matrix4x4::TRS(t.GetPosition(), t.GetRotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
    Matrix4x4 m;
    const float halfH = orthographicSize, halfW = orthographicSize * Aspect();
    const float n = nearClipPlane, f = farClipPlane;
    m.m[0][0] = halfW != 0 ? 1 / halfW : 0;
    m.m[1][1] = halfH != 0 ? 1 / halfH : 0;
    // Together with the next line this maps n to -1 and f to 1: for n = 1 and f = 3 the scale is 1
    // and the offset -2. The two planes must differ.
    m.m[2][2] = 2 / (f - n);
    m.m[3][2] = -(f + n) / (f - n);
    return m;
}

} // namespace Engine

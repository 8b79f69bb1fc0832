#pragma once
// A camera component: a perspective (or orthographic) view from its object's world pose, looking along the
// object's forward (+z) with y up, in the left-handed world of engine/core/Math.h.
//
// Spaces used by the conversions:
//   screen    pixels of the whole screen, origin top left, y down (as the input and the headless script give
//             them); z is the depth in world units along the camera's forward axis from the camera.
//   viewport  the camera's own pixel rectangle scaled to 0..1, origin top left, y down; z as for screen.
//   world     world units.
// The screen size comes from Application::Instance(); the camera covers the part of it given by 'rect'.
// Enabled cameras register themselves; Camera::main() is the first enabled one whose object is tagged
// "MainCamera". Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

namespace Engine {

class GameObject;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    ~Camera() override;

    float fieldOfView = 60; // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5; // half the visible height in world units (orthographic)
    Rect rect{0, 0, 1, 1};      // normalised part of the screen, origin top left
    float depth = 0;            // cameras draw in ascending depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1; // bit per object layer; the renderer draws objects whose layer bit is set

    // The camera tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera, in ascending depth (equal depths in the order they were enabled).
    static std::vector<Camera*> allCameras();
    // An orthographic interface camera on a new child object of 'parent' (the main camera's object, as the
    // game's camera rig has it). It clears only depth and draws after the main camera.
    static Camera* AddCanvasCamera(GameObject& parent, std::string name = "CanvasCamera");

    Rect PixelRect() const; // screen pixels, origin top left
    float Aspect() const;   // width / height of PixelRect

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const; // screen.z: depth in front of the camera
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point (perspective: away from the camera's position).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    Matrix4x4 WorldToCameraMatrix() const; // view: camera at the origin looking along +z
    Matrix4x4 ProjectionMatrix() const;    // to clip space with z in -1..1

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ToView(Vector3 world) const;
    Vector3 FromView(Vector3 view) const;
    Vector2 HalfExtentAtDepth(float z) const; // half width and height of the view at depth z
};

} // namespace Engine

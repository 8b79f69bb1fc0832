#pragma once
// Letterboxing for screens that are not of the designed 9:16: put it on a camera (or set 'target'), and the
// camera's viewport becomes the largest centred rectangle of the designed aspect that fits the screen; the
// bars outside it stay the clear colour. It follows the screen size every frame (a resized window).
//   camera->GetGameObject()->AddComponent<ProvisionalAdjustAspect>();
// A missing camera writes "cameraが設定されていません。" on the error log once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"

namespace Engine {
class Camera;
}

class ProvisionalAdjustAspect final : public Engine::Component {
public:
    Engine::Handle<Engine::Camera> target; // optional; null: the camera on this object
    float width = 9;
    float height = 16;

    // The normalised, centred viewport that shows a w × h design on a sw × sh screen.
    static Engine::Rect Viewport(float w, float h, float sw, float sh);

    void Apply();
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

private:
    bool reported_ = false;
};

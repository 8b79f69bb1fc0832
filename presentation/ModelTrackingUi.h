#pragma once
// A screen element that follows a world object (a cup's name tag, a gauge over a model). A screen adds it to
// any object and sets the four references:
//   auto* t = labelObject->AddComponent<ModelTrackingUi>();
//   t->targetObje = cupObject; t->trackingObje = labelRect; t->canvas = canvas; t->canvasCamera = uiCamera;
// Every frame the target's position plus gaugeOffset is projected through the main camera and the tracked
// element is moved there. Anchor the tracked element at the bottom-left corner of a parent that covers the
// canvas (anchorMin = anchorMax = (0, 0)): its anchored position is then the canvas point. The target and the
// tracked element are required; canvas and canvasCamera may stay null (our canvases map straight to the
// screen). A point behind the camera hides nothing and moves the element off screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class RectTransform;
class Canvas;
class Camera;
} // namespace Engine

class ModelTrackingUi final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> targetObje;
    Engine::Handle<Engine::RectTransform> trackingObje;
    Engine::Handle<Engine::Canvas> canvas;       // optional: the tracked element's own canvas mapping
    Engine::Handle<Engine::Camera> canvasCamera; // optional
    Engine::Vector3 gaugeOffset{0, 1.5f, 0};

    void Track(); // the frame's move, also callable right after building so the first frame is in place
    void Start() override;
    void Update() override { Track(); }
};

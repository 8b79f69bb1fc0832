/*
 * Projects a world position to the screen and converts it to the tracked element's anchored
 * position, once per Track call and with no state kept between calls.
 */
#include "presentation/ModelTrackingUi.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void ModelTrackingUi::Start() { ENGINE_REQUIRE_FIELDS(targetObje, trackingObje); }

void ModelTrackingUi::Track() {
    Engine::GameObject* target = targetObje.Get();
    Engine::RectTransform* tracking = trackingObje.Get();
    Engine::Camera* view = Engine::Camera::main();
    if (!target || !tracking || !view) return; // called by a builder before Start, or with no camera yet
    // The offset is added in world space, before projection, so under a perspective camera its
    // size on screen shrinks with distance.
    Engine::Vector3 screen = view->WorldToScreenPoint(target->GetTransform().GetPosition() + gaugeOffset);
    // A point behind the camera can still project to coordinates inside the screen, so x and y are
    // replaced.
    if (screen.z < 0) screen = {-10000, -10000, screen.z}; // behind the camera: out of sight
    const Engine::CanvasMapping mapping = canvas ? canvas->Mapping() : tracking->GetMapping();
    tracking->anchoredPosition = mapping.FromScreen({screen.x, screen.y});
}

/*
 * Records camera poses for a cup: Update clears the toggle first, so one switch-on adds at most
 * one pose, and pushing to both lists together keeps their indexes paired.
 */
#include "play/CupParamChange.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/render/Camera.h"
#include "play/Cup.h"

void CupParamChange::Start() { ENGINE_REQUIRE_FIELDS(cup); }

void CupParamChange::Update() {
    if (!IsEditing || !saveCupPositionList) return;
    saveCupPositionList = false;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const Engine::Transform& t = camera->GetTransform();
    cup->rotateAngle.push_back(t.GetEulerAngles());
    cup->cameraPosition.push_back(t.GetPosition());
}

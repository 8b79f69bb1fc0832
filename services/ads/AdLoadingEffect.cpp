/*
 * Turns the loading image by a fixed angle whenever a short countdown of unscaled time runs out. A
 * long frame gives one step, not several.
 */
#include "services/ads/AdLoadingEffect.h"

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"

void AdLoadingEffect::Update() {
    rotateTimer -= Engine::Time::UnscaledDeltaTime();
    if (rotateTimer >= 0) return;
    rotateTimer = 0.05f;
    Engine::GameObject* image = loadingImage.Get();
    if (!image) return;
    Engine::Transform& t = image->GetTransform();
    const float z = t.GetLocalEulerAngles().z;
    t.SetLocalEulerAngles({0, 0, z + angle});
}

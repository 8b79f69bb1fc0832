/*
 * Turns the loading image in fixed steps timed by unscaled time, so it keeps spinning while the
 * game's time scale is zero.
 */
#include "services/ads/AdLoadingEffect.h"

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"

void AdLoadingEffect::Start() { ENGINE_REQUIRE_FIELDS(loadingImage); }

void AdLoadingEffect::Update() {
    rotateTimer -= Engine::Time::UnscaledDeltaTime();
    if (rotateTimer >= 0) return;
    // The timer restarts from the full interval, so a long frame still makes one step.
    rotateTimer = 0.05f;
    Engine::Transform& t = loadingImage->GetTransform();
    const float z = t.GetLocalEulerAngles().z;
    t.SetLocalEulerAngles({0, 0, z + angle});
}

#include "services/ads/AdLoadingEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

class AdLoadingEffectTest : public TestSupport::EngineFixture {};

// One step of 30 degrees each time 0.05 s of real time have run out, also while the game's time stands still:
// at 0.02 s a frame that is the first frame and every third one after it.
TEST_F(AdLoadingEffectTest, StepsThirtyDegreesEachTimeATwentiethOfARealSecondRunsOut) {
    Engine::GameObject* image = Engine::GameObject::Create("LoadingImage");
    auto* effect = image->AddComponent<AdLoadingEffect>();
    effect->loadingImage = image;
    Engine::Time::SetTimeScale(0);
    int steps = 0;
    float last = 0;
    for (int frame = 0; frame < 50; ++frame) { // 1 s
        Frames(1, 0.02);
        const float z = image->GetTransform().GetLocalEulerAngles().z;
        const float moved = std::fmod(z - last + 720.0f, 360.0f);
        if (moved > 1.0f) {
            EXPECT_NEAR(moved, 30.0f, 0.01f) << "frame " << frame;
            ++steps;
        }
        last = z;
    }
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(steps, 17);
}

} // namespace

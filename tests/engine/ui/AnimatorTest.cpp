/*
 * Runs a small state machine frame by frame and checks which state it is in, how far the state has
 * run and when it counts as finished. One controller, shaped like a dialog that opens, idles and
 * closes, serves all the tests. They drive it through triggers, direct jumps, speed, a waiting
 * coroutine and switching the object off and on. Expected states follow from counting frames of
 * 1/60 s against the state lengths.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// A dialog frame: idles open, closes on a trigger, and can be flashed from any state.
std::shared_ptr<const AnimatorController> DialogController() {
    auto c = std::make_shared<AnimatorController>();
    // Lengths sit between frame boundaries (1/60 s), so float sums of frame times cannot land on either side.
    c->State("Open", 0.49f).State("Idle", 1, true).State("Close", 0.24f).State("Flash", 0.1f);
    c->AfterEnd("Open", "Idle");
    // The arguments are trigger, source state and target state, so "Close" is both a trigger and a
    // state here. It leads out of Idle alone, and a trigger set during Open has to wait.
    c->OnTrigger("Close", "Idle", "Close");
    c->OnTrigger("Flash", "", "Flash");
    return c;
}

class AnimatorTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        animator = GameObject::Create("Frame")->AddComponent<Animator>();
        animator->SetController(DialogController());
    }
    // Asks again on each call, so a check after Frames() sees the current state.
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StatesRunTheirLengthAndTriggersSwitchThem) {
    EXPECT_EQ(State(), "Open");
    animator->SetTrigger("Close");
    Frames(15); // 0.25 s
    EXPECT_EQ(State(), "Open") << "no transition from Open on Close";
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f / 0.49f, 1e-3);
    EXPECT_FALSE(animator->IsFinished(0));

    // Thirty frames make 0.5 s, just past Open's 0.49 s. The handover to Idle and the trigger's
    // transition fall in different frames, which is why Close appears one frame later.
    Frames(15); // Open reaches its end and hands over to Idle; the pending trigger then closes it
    EXPECT_EQ(State(), "Idle");
    Frames(1);
    EXPECT_EQ(State(), "Close") << "a trigger waits until a transition uses it";
    EXPECT_FALSE(animator->GetBool("Close")) << "and is used up";

    Frames(15);
    EXPECT_TRUE(animator->IsFinished(0));
    EXPECT_EQ(State(), "Close");
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1) << "time keeps growing past the end";
}

TEST_F(AnimatorTest, AnyStateTransitionSpeedAndPlay) {
    // At double speed, 15 frames advance the animation by 0.5 s, again just past the 0.49 s of
    // Open.
    animator->speed = 2;
    Frames(15); // 0.25 s at double speed: Open is over
    Frames(1);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(animator->IsFinished(0)) << "a looping state never finishes";

    animator->SetTrigger("Flash");
    Frames(1);
    EXPECT_EQ(State(), "Flash");

    // Play() jumps at once, with no transition and no frame in between. The last argument is a
    // fraction of the length: 0.5 starts Close at 0.12 s.
    animator->Play("Close", 0, 0.5f);
    EXPECT_EQ(State(), "Close");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5);

    LogCapture log;
    animator->Play("Missing");
    EXPECT_EQ(State(), "Close");
    EXPECT_EQ(log.errors().size(), 1u);
}

class WaitingBehaviour : public Component {
public:
    // Set by the test after AddComponent(), so it has to be in place before Start() launches the
    // routine that uses it.
    Animator* animator = nullptr;
    // Stays 0 until the wait is over.
    std::uint64_t resumedAtFrame = 0;
    bool done = false;
    void Start() override { StartCoroutine(Run()); }
    Routine Run() {
        co_await animator->WaitForEnd(0);
        resumedAtFrame = Time::FrameCount();
        done = true;
    }
};

TEST_F(AnimatorTest, RoutineWaitsForTheEndOfTheCurrentState) {
    animator->Play("Close"); // 0.24 s: over in the 15th frame
    auto* waiter = animator->GetGameObject()->AddComponent<WaitingBehaviour>();
    waiter->animator = animator;
    // Fourteen frames are 0.233 s, still short of 0.24 s; the fifteenth reaches 0.25 s. The frame
    // number checked at the end shows that the routine resumes without a late extra frame.
    Frames(14);
    EXPECT_FALSE(waiter->done);
    Frames(2);
    EXPECT_TRUE(waiter->done);
    EXPECT_LE(waiter->resumedAtFrame, 15u);
}

TEST_F(AnimatorTest, DisablingForgetsTheStateAndAMissingControllerNeverBlocks) {
    animator->Play("Close");
    animator->GetGameObject()->SetActive(false);
    animator->GetGameObject()->SetActive(true);
    EXPECT_EQ(State(), "Open") << "enabled again from the default state";

    // Without a controller each layer counts as finished, even layer 3, so a routine waiting for
    // an end is not stuck forever.
    animator->SetController(nullptr);
    EXPECT_TRUE(animator->IsFinished(0));
    EXPECT_TRUE(animator->IsFinished(3));
}

} // namespace

/*
 * Checks when routines resume and what ends them. The tests start coroutines on a Host component
 * and advance the engine in steps of 1/60 s, so each wait can be worked out as a number of frames.
 * A routine runs inside StartCoroutine up to its first wait, and later frames resume it until it
 * finishes, throws, is stopped, or loses its owner.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class RoutineTest : public TestSupport::EngineFixture {};

// Adds nothing to Component; the tests need it as an owner to start routines on.
struct Host : Component {};

// The results are written through pointers after the wait, so the caller's variables must outlive
// the routine. The realtime flag picks both the kind of wait and the clock that is read
// afterwards.
Routine WaitThenMark(float seconds, bool realtime, std::uint64_t* resumedAtFrame, double* resumedAtTime) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    *resumedAtFrame = Time::FrameCount();
    *resumedAtTime = realtime ? Time::UnscaledTime() : Time::GetTime();
}

TEST_F(RoutineTest, GameSecondsResumeInTheFirstFrameAtOrAfterTheTime) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    std::uint64_t frame = 0;
    double at = 0;
    Frames(1); // game time 1/60 when the wait starts
    host->StartCoroutine(WaitThenMark(0.5f, false, &frame, &at));
    // The wait began at 1/60 s and is due at 31/60 s. These 29 frames bring game time to 30/60 s,
    // one frame short.
    Frames(29);
    EXPECT_EQ(frame, 0u) << "0.4833 s is not yet 0.5 s";
    Frames(1);
    // The counter still reads 30 while the 31st frame runs, because it starts from 0.
    EXPECT_EQ(frame, 30u);
    EXPECT_NEAR(at, 31.0 / 60.0, 1e-9);
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTheTimeScale) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    std::uint64_t gameFrame = 0, realFrame = 0;
    double t1 = 0, t2 = 0;
    Time::SetTimeScale(0.0f);
    host->StartCoroutine(WaitThenMark(0.5f, false, &gameFrame, &t1));
    host->StartCoroutine(WaitThenMark(0.5f, true, &realFrame, &t2));
    // Ten frames more than the realtime wait needs, so a game-time wait that wrongly advanced
    // would show.
    Frames(40);
    EXPECT_EQ(gameFrame, 0u) << "game time is frozen";
    EXPECT_EQ(realFrame, 29u) << "the 30th frame ends at 0.5 s";
}

TEST_F(RoutineTest, NextFrameConditionAndNesting) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    std::vector<std::string> steps;
    bool flag = false;
    auto inner = [&]() -> Routine {
        steps.push_back("inner");
        co_await NextFrame{};
        steps.push_back("inner done");
    };
    // The lambdas capture by reference and the coroutines reach those captures through the lambda
    // objects, so inner and outer must stay alive until the routine ends.
    auto outer = [&]() -> Routine {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("next frame");
        co_await WaitUntil{[&] { return flag; }};
        steps.push_back("flag");
        co_await inner();
        steps.push_back("end");
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(steps, (std::vector<std::string>{"start"})) << "a routine runs at once to its first wait";
    // The first frame adds "next frame"; the other two find the flag still false and add nothing.
    Frames(3);
    EXPECT_EQ(steps.size(), 2u);
    flag = true;
    // Once the flag is set, a single frame passes the condition and also runs the nested routine
    // to its own first wait.
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "next frame", "flag", "inner"}));
    // The caller continues in the same frame in which the nested routine finishes, so "inner done"
    // and "end" are both added here.
    Frames(1);
    EXPECT_EQ(steps.back(), "end");
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItsRoutinesEvenFromInside) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    int ticks = 0;
    auto selfStopping = [&]() -> Routine {
        for (;;) {
            ++ticks;
            // The first tick comes from StartCoroutine and the third from the second frame. The
            // owner goes inactive while its routine is still executing, so the routine runs on to
            // its next wait and is not resumed from there.
            if (ticks == 3) host->GetGameObject()->SetActive(false);
            co_await NextFrame{};
        }
    };
    host->StartCoroutine(selfStopping());
    Frames(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerEndsRoutineAndExceptionIsLogged) {
    LogCapture log;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    bool resumed = false;
    auto waiting = [&]() -> Routine {
        co_await WaitForSeconds{1.0f};
        resumed = true;
    };
    auto throwing = [&]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    };
    host->StartCoroutine(waiting());
    host->StartCoroutine(throwing());
    Frames(2);
    EXPECT_TRUE(log.Contains("routine broke"));
    // Two frames have passed, about 0.03 s, so the one-second wait is still pending when its owner
    // goes.
    GameObject::Destroy(host->GetGameObject());
    // Two seconds of frames, well beyond the time at which the routine would have resumed.
    Frames(120);
    EXPECT_FALSE(resumed);
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatOne) {
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    int a = 0, b = 0;
    // The counter comes in as a parameter, which each coroutine keeps for itself, so one lambda
    // can serve both routines.
    auto count = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    };
    RoutineHandle ha = host->StartCoroutine(count(&a));
    host->StartCoroutine(count(&b));
    Frames(2);
    host->StopCoroutine(ha);
    Frames(3);
    // One count at the start plus two frames gives 3. The other routine runs for three more frames
    // and reaches 6.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 6);
}

} // namespace

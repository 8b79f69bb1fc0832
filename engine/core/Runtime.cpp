/*
 * Drives one frame at a time over a sorted list of systems and a small shared state. Frame first
 * advances the clocks, then feeds scaled time into an accumulator that decides how many fixed
 * steps run, and then calls the remaining stages in a fixed order. Pause and Quit work outside
 * that sequence: they broadcast to components and drain the main-thread queue themselves, without
 * waiting for a frame.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/routine/MainThread.h"

namespace Engine {
namespace {

struct SystemEntry {
    FrameSystem* system;
    int order;
};

struct RuntimeState {
    std::vector<SystemEntry> systems;
    // Scaled seconds not yet used by fixed steps, carried from one frame to the next.
    double fixedAccumulator = 0;
    bool clockFollowsFrames = false;
    bool paused = false;
    bool quitRequested = false;
    int fixedStepsLastFrame = 0;
};

RuntimeState& RS() {
    // Never destroyed: systems owned by other process-wide objects (the device store) remove themselves from
    // their destructors at exit, whatever the order of static destruction.
    static RuntimeState* state = new RuntimeState;
    return *state;
}

template <class F>
void ForEachSystem(F&& f) {
    // A system may remove itself while called: walk a copy.
    const auto systems = RS().systems;
    for (const auto& e : systems) f(*e.system);
}

} // namespace

void Runtime::AddSystem(FrameSystem* system, int order) {
    auto& systems = RS().systems;
    // upper_bound finds the place after all equal orders: adding order 0 to a list of 0, 0, 5
    // inserts at index 2.
    auto it = std::upper_bound(systems.begin(), systems.end(), order,
                               [](int o, const SystemEntry& e) { return o < e.order; });
    systems.insert(it, SystemEntry{system, order});
}

void Runtime::RemoveSystem(FrameSystem* system) {
    std::erase_if(RS().systems, [&](const SystemEntry& e) { return e.system == system; });
}

std::size_t Runtime::SystemCount() { return RS().systems.size(); }

void Runtime::SetClockFollowsFrames(bool follow) { RS().clockFollowsFrames = follow; }

void Runtime::Frame(double unscaledDelta) {
    RuntimeState& rs = RS();
    // Written as a negated comparison so that NaN becomes 0 as well as negative durations; either
    // would corrupt the running times.
    if (!(unscaledDelta > 0)) unscaledDelta = 0;
    // With a time scale of 0, game time and the accumulator stand still while unscaled time goes
    // on.
    const double scaled = unscaledDelta * Time::timeScale_;
    Time::inFrame_ = true;
    Time::unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
    Time::deltaTime_ = static_cast<float>(scaled);
    Time::unscaledTime_ += unscaledDelta;
    Time::time_ += scaled;
    if (rs.clockFollowsFrames) Clock::Advance(TimeSpan::FromSeconds(unscaledDelta));

    ForEachSystem([](FrameSystem& s) { s.OnInput(); });
    Lifecycle::RunPendingStarts();

    // Fixed steps follow game time. A frame longer than MaxFixedStepsPerFrame steps drops the rest, so a stall
    // cannot make the next frames spiral.
    const double fixed = Time::fixedDeltaTime_;
    rs.fixedAccumulator += scaled;
    int steps = 0;
    // The tolerance lets a sum that rounding left just under one step still count as a step. At
    // 0.02 s, an accumulator of 0.05 runs two steps and carries 0.01.
    while (rs.fixedAccumulator + 1e-9 >= fixed && steps < MaxFixedStepsPerFrame) {
        rs.fixedAccumulator -= fixed;
        ForEachSystem([&](FrameSystem& s) { s.OnFixedStep(static_cast<float>(fixed)); });
        ++steps;
        Lifecycle::RunPendingStarts();
    }
    // A 0.5 s frame runs 8 steps (0.16 s), and the 0.34 s left is discarded. A 0.17 s frame also
    // runs 8, but its 0.01 s remainder is under one step and is kept.
    if (steps == MaxFixedStepsPerFrame && rs.fixedAccumulator > fixed) rs.fixedAccumulator = 0;
    rs.fixedStepsLastFrame = steps;

    Lifecycle::RunPendingStarts();
    Lifecycle::RunUpdates();
    RoutineScheduler::Step();
    ForEachSystem([](FrameSystem& s) { s.OnPoll(); });
    // Comes after OnPoll so that continuations queued while polling run in this same frame, before
    // layout.
    MainThread::Drain();
    ForEachSystem([](FrameSystem& s) { s.OnLayout(); });
    Lifecycle::ProcessDestroyQueue();
    // Runs once the destroy queue is done and before OnSettled, so the settled and render stages
    // already see the new scene.
    SceneManager::ProcessPendingLoad();
    ForEachSystem([](FrameSystem& s) { s.OnSettled(); });
    ForEachSystem([](FrameSystem& s) { s.OnRender(); });
    ForEachSystem([](FrameSystem& s) { s.OnEndFrame(); });
    ++Time::frameCount_;
    Time::inFrame_ = false;
}

void Runtime::Pause(bool paused) {
    // The flag is set before the broadcast, so hooks that ask IsPaused get the new value. Frame
    // itself does not read it.
    RS().paused = paused;
    Lifecycle::BroadcastPause(paused);
    MainThread::Drain();
}

bool Runtime::IsPaused() { return RS().paused; }

void Runtime::Quit() {
    // Set first so that QuitRequested is already true inside the quit hooks.
    RS().quitRequested = true;
    Lifecycle::BroadcastQuit();
    MainThread::Drain();
    ForEachSystem([](FrameSystem& s) { s.OnQuit(); });
}

bool Runtime::QuitRequested() { return RS().quitRequested; }
void Runtime::RequestQuit() { RS().quitRequested = true; }
int Runtime::FixedStepsLastFrame() { return RS().fixedStepsLastFrame; }

// Registered systems and the Time counters are left as they are.
void Runtime::Reset() {
    RS().fixedAccumulator = 0;
    RS().quitRequested = false;
    RS().paused = false;
    RS().clockFollowsFrames = false;
}

} // namespace Engine

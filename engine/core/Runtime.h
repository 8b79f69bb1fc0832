#pragma once
// The frame loop. One Frame() is, in this order:
//   input systems → pending Start → fixed steps of 0.02 s (each followed by its contact events; at most
//   MaxFixedStepsPerFrame, the rest of a long frame is dropped) → pending Start → Update → routines →
//   polling systems (network) and the task continuations → UI layout → end-of-frame destruction → a queued scene
//   load → settled systems (the device store's automatic save) → render → end-of-frame systems.
// Backends (headless, desktop) call Frame() with the frame's real duration; subsystems that the core does not
// know (physics, network, UI events, rendering, the device store) plug in as FrameSystems.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float dt) {} // one physics step, then its events
    virtual void OnPoll() {}              // before the continuation drain
    virtual void OnLayout() {}
    virtual void OnSettled() {} // after the frame's destruction and scene load, before render: its state is final
    virtual void OnRender() {}
    virtual void OnEndFrame() {}
    virtual void OnQuit() {} // in Quit(), after OnApplicationQuit reached every component and its continuations ran
};

class Runtime {
public:
    static constexpr int MaxFixedStepsPerFrame = 8;

    // Systems run in ascending order; equal orders run in the order they were added. Not owned.
    static void AddSystem(FrameSystem* system, int order = 0);
    static void RemoveSystem(FrameSystem* system);
    static std::size_t SystemCount(); // systems added and not removed (tests)

    // Game and unscaled time accumulate in double precision from this value, so 60 frames of 1.0 / 60 are one
    // second exactly; DeltaTime() is its single-precision copy.
    static void Frame(double unscaledDeltaSeconds);
    // When set, the virtual device clock moves by each frame's unscaled duration (headless runs).
    static void SetClockFollowsFrames(bool follow);

    static void Pause(bool paused); // OnApplicationPause to every awake component
    static bool IsPaused();
    static void Quit();          // OnApplicationQuit to every awake component, then OnQuit to every system
    static bool QuitRequested(); // Quit() ran, or RequestQuit() was called
    static void RequestQuit();   // the game asks to end (the backend then calls Quit())

    static int FixedStepsLastFrame();
    static void Reset(); // forgets the fixed-step remainder, the quit and pause flags, clock following (tests)
};

} // namespace Engine

#pragma once
// Frame time, as the frame loop sets it. Game time is scaled by TimeScale(); unscaled time is not. Headless runs
// use a fixed 1/60 s frame, so every value here is repeatable.
#include <cstdint>

namespace Engine {

class Time {
public:
    static float DeltaTime() { return deltaTime_; }                 // this frame's game seconds
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; } // this frame's real seconds
    static double GetTime() { return time_; }                       // game seconds since start (frame start)
    static double UnscaledTime() { return unscaledTime_; }
    static float FixedDeltaTime() { return fixedDeltaTime_; } // 0.02 s
    static std::uint64_t FrameCount() { return frameCount_; } // frames completed before this one
    static bool InFrame() { return inFrame_; }                // inside Runtime::Frame()
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    static void Reset(); // tests and a fresh run: all zero, scale 1

private:
    friend class Runtime;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline std::uint64_t frameCount_ = 0;
    static inline float timeScale_ = 1;
    static inline bool inFrame_ = false;
};

} // namespace Engine

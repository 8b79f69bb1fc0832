#pragma once
// The desktop backend: an SDL2 window (portrait, resizable) with an OpenGL 3.3 core context, real-time frames,
// the mouse or the first touch as the primary pointer, SDL audio, and the scene and the interface drawn each
// frame. A minimised window or one that lost focus pauses the application (OnApplicationPause(true)); a
// restored one resumes it; closing the window quits as a player would (OnApplicationQuit, then the store is
// saved).
//
// Frames are drawn into an offscreen framebuffer and then shown, so a screenshot reads well-defined pixels
// even when the window is hidden or covered. Settings from the environment: TOSSWAY_SHOW_FPS=1 shows the
// frame time, TOSSWAY_VSYNC=0 turns vsync and the 60 Hz limiter off (benchmarks), TOSSWAY_SHADOWS=0 turns
// shadows off. Main thread only; one runner at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessScript.h"

namespace Engine {

struct DesktopOptions {
    int width = 540; // window size in screen pixels
    int height = 960;
    std::optional<std::uint64_t> frames; // end after this many frames; otherwise when the window closes
    std::string screenshotPath;          // PNG of the last frame of a run with 'frames'
    // With screenshotPath: once the picture is written the window stays open showing that frame (no further
    // frames run) until it is closed or the process is asked to end, so the display can be grabbed.
    bool keepWindow = false;
    std::string dumpPath;              // the state as JSON when the run ends, as a headless run writes it
    bool clockFollowsFrames = false;   // the virtual clock moves with the frames, as in a headless run
    std::vector<ScriptCommand> script; // input commands by frame, as in a headless run (a quit ends the run)
    bool vsync = true;
    bool hidden = false;          // no visible window (tests)
    double fixedDeltaSeconds = 0; // > 0: every frame advances this much instead of the real time
    std::string title = "Tossway";
};

// RGBA8 pixels, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

class DesktopRunner {
public:
    DesktopRunner();
    ~DesktopRunner(); // closes the window (Close)
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Whether a window could be shown at all: an X11 or Wayland display, or SDL_VIDEODRIVER set (offscreen).
    static bool DisplayAvailable();

    // Opens the window and the GL context, the renderers and the audio device (in a page: with the first press,
    // before which a browser plays nothing); marks the application as not
    // headless and sets its screen size. False (with the reason on the log) when there is no window; the
    // application is then left headless.
    bool Open(const DesktopOptions& options);
    void Close();
    bool IsOpen() const;

    // Runs frames until the window closes, the game asks to quit or 'frames' have run; then quits as a
    // player would, writes the screenshot (whole: it appears under its name only once complete), runs
    // 'settle' and writes the dump, as a headless run ends. The exit code: 0, or 1 when the screenshot or the
    // dump cannot be written.
    int Run(const std::function<void()>& settle = {});

    // One frame: events, Runtime::Frame, drawing, presentation. With 'capture' the frame's pixels are kept
    // (LastCapture). False once the run should end (the window was closed or the game asked to quit).
    bool Step(bool capture = false);
    const Pixels& LastCapture() const;
    static bool WritePng(const std::string& path, const Pixels& pixels);

    // Frame times in milliseconds, from the start of a frame to its presentation.
    struct FrameStats {
        std::size_t frames = 0;
        double medianMs = 0, p95Ms = 0, maxMs = 0;
    };
    FrameStats Stats() const; // the first frames (atlas and shader warm-up) are left out of long runs

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine

#pragma once
// A real window for a test: hidden, fixed 1/60 s frames, no vsync. Without an X display the SDL offscreen
// driver (EGL, no server) is used; when neither works the test is skipped. Audio goes to the dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/backend/desktop/DesktopRunner.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"

namespace TestSupport {

inline void UseHeadlessFriendlyDrivers() {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

class DesktopFixture : public EngineFixture {
protected:
    int width = 540, height = 960;

    void SetUp() override {
        EngineFixture::SetUp();
        UseHeadlessFriendlyDrivers();
        Engine::Input::Reset();
        runner = std::make_unique<Engine::DesktopRunner>();
        Engine::DesktopOptions o;
        o.width = width;
        o.height = height;
        o.hidden = true;
        o.vsync = false;
        o.fixedDeltaSeconds = 1.0 / 60.0;
        if (!runner->Open(o)) GTEST_SKIP() << "no window can be opened here (no display, no offscreen driver)";
    }
    void TearDown() override {
        Engine::SceneManager::Shutdown();
        runner.reset();
        Engine::Input::Reset();
        Engine::Application::Instance().SetHeadless(true);
        EngineFixture::TearDown();
    }
    // Runs 'frames' frames and keeps the pixels of the last.
    const Engine::Pixels& Render(int frames = 2) {
        for (int i = 1; i < frames; ++i) runner->Step();
        runner->Step(true);
        return runner->LastCapture();
    }

    std::unique_ptr<Engine::DesktopRunner> runner;
};

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const Engine::Pixels& p, float x, float y) {
    const int xi = std::clamp(static_cast<int>(x), 0, p.width - 1),
              yi = std::clamp(static_cast<int>(y), 0, p.height - 1);
    const auto* px = p.At(xi, yi);
    return {px[0], px[1], px[2]};
}

} // namespace TestSupport

#include "engine/backend/desktop/DesktopRunner.h"
#include "engine/backend/headless/HeadlessRunner.h"

#include <SDL.h>
#include "engine/backend/desktop/Gl.h"
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/backend/desktop/DriverPin.h"
#include "engine/backend/desktop/GlUtil.h"
#include "engine/backend/desktop/SceneRenderer.h"
#include "engine/backend/desktop/SdlAudioBackend.h"
#include "engine/backend/desktop/UIRenderer.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h" // EventSystem.h holds handles of GameObject
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
namespace {

constexpr double MaxFrameSeconds = 0.1; // a stall (a dragged window, a debugger) is not replayed as game time
constexpr double TargetFrameSeconds = 1.0 / 60.0;
constexpr std::ptrdiff_t WarmUpFrames = 10; // the first frames (shaders compiled, caches filled) the stats leave out

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

double NowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

struct DesktopRunner::Impl {
    DesktopOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool ownsVideo = false;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UIRenderer> ui;
    SdlAudioBackend audio;
    bool audioCurrent = false;
    bool audioTried = false; // a page opens its audio device with the first press, once
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int fbW = 0, fbH = 0;
    bool vsync = false, limiter = false, showFps = false;
    bool minimized = false, focusLost = false, paused = false, quit = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    double lastTime = 0;
    std::uint64_t frames = 0;
    // The frame times the exit line reports: the first ones (the warm-up) and the latest, never more than
    // 2 × KeptFrameTimes, so a game left running for days keeps a bounded list.
    static constexpr std::size_t KeptFrameTimes = 36000; // ten minutes at 60 Hz
    std::vector<double> frameMs;
    double fpsAccum = 0;
    int fpsFrames = 0;
    std::string fpsText;
    Pixels capture;

    void DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

    // Window points to drawable pixels (the two differ on high-density screens).
    Vector2 ToPixels(float x, float y) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        DrawableSize(dw, dh);
        const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
        return {x * sx, y * sy};
    }

    void EnsureFramebuffer(int w, int h) {
        if (fbo && w == fbW && h == fbH) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &colorRb);
            glGenRenderbuffers(1, &depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        const GlUtil::FramebufferGuard keepTarget;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("desktop: the frame's framebuffer is incomplete");
        fbW = w;
        fbH = h;
    }

    void UpdatePause() {
        const bool want = minimized || focusLost;
        if (want == paused) return;
        paused = want;
        Runtime::Pause(paused);
    }

    void HandleEvent(const SDL_Event& e) {
#ifdef __EMSCRIPTEN__
        // A page plays nothing before the player's first touch or click, and opening the browser's audio costs
        // the start a tenth of a second: the device opens with that first press. The mixer holds what plays
        // until then, as the browser's suspended audio would have.
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) && !audioTried) {
            audioTried = true;
            audio.Open();
        }
#endif
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
#ifdef __EMSCRIPTEN__
            // In a page, the page's own life (hidden, shown, left) pauses and resumes the game (WebPlatform): a
            // hidden page runs no frames, so its events would arrive only after the page is back.
            break;
#endif
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!options.hidden) minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimized = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focusLost = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focusLost = false;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            default:
                break;
            }
            UpdatePause();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; the synthesised mouse copies would count every tap twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                const Vector2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    Input::FeedPointerDown(p.x, p.y);
                else
                    Input::FeedPointerUp(p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            {
                const Vector2 p = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                Input::FeedPointerMove(p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only the first finger down is the pointer; others are ignored until it lifts.
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown) break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
            } else if (!fingerDown || e.tfinger.fingerId != finger) {
                break;
            }
            int dw = 0, dh = 0;
            DrawableSize(dw, dh);
            const float x = e.tfinger.x * static_cast<float>(dw), y = e.tfinger.y * static_cast<float>(dh);
            if (e.type == SDL_FINGERDOWN)
                Input::FeedPointerDown(x, y);
            else if (e.type == SDL_FINGERMOTION)
                Input::FeedPointerMove(x, y);
            else {
                Input::FeedPointerUp(x, y);
                fingerDown = false;
            }
            break;
        }
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE:
                Input::FeedKey(KeyCode::Backspace);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                Input::FeedKey(KeyCode::Return);
                break;
            case SDLK_ESCAPE:
                Input::FeedKey(KeyCode::Escape);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }

    void Draw(bool wantCapture) {
        int w = 0, h = 0;
        DrawableSize(w, h);
        if (w <= 0 || h <= 0) return;
        if (w != Application::Instance().ScreenWidth() || h != Application::Instance().ScreenHeight())
            Application::Instance().SetScreenSize(w, h);
        EnsureFramebuffer(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        scene->Render(w, h);
        ui->Render(w, h, showFps ? fpsText : std::string());
        if (wantCapture) {
            capture.width = w;
            capture.height = h;
            std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
            capture.rgba.resize(raw.size());
            const std::size_t row = static_cast<std::size_t>(w) * 4;
            for (int y = 0; y < h; ++y) // GL rows start at the bottom
                std::memcpy(&capture.rgba[static_cast<std::size_t>(y) * row],
                            &raw[static_cast<std::size_t>(h - 1 - y) * row], row);
        }
        Present();
    }

    // Shows the offscreen frame in the window.
    void Present() {
        if (!fbo) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, fbW, fbH, 0, 0, fbW, fbH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window);
    }

    // The last frame stays on screen, shown again whenever the window system asks, until the window is closed
    // or the process is told to end (SDL turns SIGINT and SIGTERM into a quit).
    void HoldLastFrame() {
        Log::Device("desktop: showing the last frame until the window is closed");
        for (;;) {
            SDL_Event e;
            if (!SDL_WaitEventTimeout(&e, 250)) continue;
            if (e.type == SDL_QUIT) return;
            if (e.type != SDL_WINDOWEVENT) continue;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Present();
        }
    }
};

DesktopRunner::DesktopRunner() : impl_(std::make_unique<Impl>()) {}
DesktopRunner::~DesktopRunner() { Close(); }

bool DesktopRunner::DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

bool DesktopRunner::IsOpen() const { return impl_->window != nullptr; }

bool DesktopRunner::Open(const DesktopOptions& options) {
    Impl& i = *impl_;
    if (i.window) return true;
    i.options = options;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0"); // a mouse is a mouse; touches come as finger events
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("desktop: no display (") + SDL_GetError() + ")");
            return false;
        }
        i.ownsVideo = true;
    }
#ifdef TOSSWAY_GLES
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    i.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!i.window) {
        Log::Error(std::string("desktop: cannot open a window (") + SDL_GetError() + ")");
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(i.window, 180, 320);
    i.gl = SDL_GL_CreateContext(i.window);
#ifdef TOSSWAY_GLES
    if (!i.gl) {
#else
    if (!i.gl || epoxy_gl_version() < 33) {
#endif
        Log::Error(std::string("desktop: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(i.window, i.gl);
    DriverPin::KeepLoadedLibrariesUntilExit();
    const bool wantVsync = options.vsync && !EnvIs("TOSSWAY_VSYNC", "0");
    i.vsync = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!wantVsync) SDL_GL_SetSwapInterval(0);
    // Without vsync (some X servers, offscreen) the loop keeps to 60 Hz itself rather than spin, and a run of fixed
    // frames that is played until the window closes does not race ahead of the player; only a run of a given
    // length (a picture, a test) goes as fast as the machine draws.
    i.limiter = wantVsync && !i.vsync && (options.fixedDeltaSeconds <= 0 || !options.frames);
    i.showFps = EnvIs("TOSSWAY_SHOW_FPS", "1");
    Log::Device(std::string("desktop: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
                reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (i.vsync ? ", vsync" : ", no vsync"));

    i.scene = std::make_unique<SceneRenderer>();
    i.ui = std::make_unique<UIRenderer>();
    if (!i.scene->Init() || !i.ui->Init()) {
        Close();
        return false;
    }
#ifdef __EMSCRIPTEN__
    AudioBackend::SetCurrent(&i.audio);
    i.audioCurrent = true;
#else
    if (i.audio.Open()) {
        AudioBackend::SetCurrent(&i.audio);
        i.audioCurrent = true;
    }
#endif
    int w = 0, h = 0;
    i.DrawableSize(w, h);
    Application& app = Application::Instance();
    app.SetHeadless(false);
    app.SetScreenSize(w, h);
    EventSystem::Install();
    i.lastTime = NowSeconds();
    return true;
}

void DesktopRunner::Close() {
    Impl& i = *impl_;
    if (i.audioCurrent) AudioBackend::SetCurrent(nullptr);
    i.audioCurrent = false;
    i.audio.Close();
    if (i.gl) {
        SDL_GL_MakeCurrent(i.window, i.gl);
        i.ui.reset();
        i.scene.reset();
        if (i.fbo) glDeleteFramebuffers(1, &i.fbo);
        if (i.colorRb) glDeleteRenderbuffers(1, &i.colorRb);
        if (i.depthRb) glDeleteRenderbuffers(1, &i.depthRb);
        i.fbo = i.colorRb = i.depthRb = 0;
        SDL_GL_DeleteContext(i.gl);
        i.gl = nullptr;
    }
    i.ui.reset();
    i.scene.reset();
    if (i.window) SDL_DestroyWindow(i.window);
    i.window = nullptr;
    if (i.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    i.ownsVideo = false;
}

bool DesktopRunner::Step(bool capture) {
    Impl& i = *impl_;
    if (!i.window) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) i.HandleEvent(e);
    if (i.quit || Runtime::QuitRequested() || Application::Instance().IsQuitRequested()) return false;
    if (i.minimized && !capture) {
        // In the background nothing runs, as on a phone; the first frame back gets a clamped delta.
        SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }
    const double start = NowSeconds();
    double dt = i.options.fixedDeltaSeconds > 0 ? i.options.fixedDeltaSeconds : start - i.lastTime;
    dt = std::clamp(dt, 0.0, MaxFrameSeconds);
    i.lastTime = start;
    Runtime::Frame(dt);
    i.Draw(capture);
    const double end = NowSeconds();
    const double ms = (end - start) * 1000;
    i.frameMs.push_back(ms);
    if (i.frameMs.size() > 2 * Impl::KeptFrameTimes) // keep the warm-up frames Stats() skips and the latest ones
        i.frameMs.erase(i.frameMs.begin() + WarmUpFrames, i.frameMs.end() - Impl::KeptFrameTimes);
    ++i.frames;
    i.fpsAccum += ms;
    ++i.fpsFrames;
    if (i.fpsAccum >= 500 || i.fpsText.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f ms", i.fpsAccum / i.fpsFrames);
        i.fpsText = text;
        i.fpsAccum = 0;
        i.fpsFrames = 0;
    }
    if (i.limiter) {
        const double left = TargetFrameSeconds - (NowSeconds() - start);
        if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
    return !(i.quit || Runtime::QuitRequested() || Application::Instance().IsQuitRequested());
}

int DesktopRunner::Run(const std::function<void()>& settle) {
    Impl& i = *impl_;
    if (i.options.clockFollowsFrames) Runtime::SetClockFollowsFrames(true);
    const bool limited = i.options.frames.has_value();
    const std::uint64_t last = limited ? *i.options.frames : 0;
    bool captured = false;
    std::size_t nextCommand = 0;
    bool scriptQuit = false;
    while (i.window && (!limited || i.frames < last) && !scriptQuit) {
        while (nextCommand < i.options.script.size() && i.options.script[nextCommand].frame <= i.frames)
            if (!HeadlessRunner::ApplyScriptCommand(i.options.script[nextCommand++])) scriptQuit = true;
        if (scriptQuit) break;
        const bool capture = limited && !i.options.screenshotPath.empty() && i.frames + 1 == last;
        const bool go = Step(capture);
        captured = captured || capture;
        if (!go) break;
    }
    Runtime::Quit();
    int code = 0;
    bool written = false;
    if (!i.options.screenshotPath.empty()) {
        const std::string& path = i.options.screenshotPath;
        const std::string part = path + ".part";
        if (!captured || i.capture.rgba.empty()) {
            Log::Error("desktop: the run ended before the frame of the screenshot; nothing written");
            code = 1;
        } else {
            if (i.options.keepWindow) {
                // The frame is in the window before its picture appears: whoever waits for the file can grab it.
                i.Present();
                glFinish();
            }
            written = WritePng(part, i.capture) && std::rename(part.c_str(), path.c_str()) == 0;
            if (!written) {
                std::remove(part.c_str());
                Log::Error("desktop: cannot write the screenshot to " + path);
                code = 1;
            }
        }
    }
    if (const int dumped = HeadlessRunner::SettleAndDump(i.options.dumpPath, settle); dumped != 0) code = dumped;
    const FrameStats stats = Stats();
    if (stats.frames > 0) {
        char line[160];
        std::snprintf(line, sizeof line, "desktop: %zu frames, median %.2f ms, p95 %.2f ms, max %.2f ms", stats.frames,
                      stats.medianMs, stats.p95Ms, stats.maxMs);
        Log::Device(line);
    }
    if (written) Log::Device("desktop: screenshot written to " + i.options.screenshotPath);
    if (written && i.options.keepWindow) i.HoldLastFrame();
    return code;
}

const Pixels& DesktopRunner::LastCapture() const { return impl_->capture; }

bool DesktopRunner::WritePng(const std::string& path, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 4)
        return false;
    return stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4) != 0;
}

DesktopRunner::FrameStats DesktopRunner::Stats() const {
    std::vector<double> ms = impl_->frameMs;
    if (ms.size() > 4 * static_cast<std::size_t>(WarmUpFrames)) ms.erase(ms.begin(), ms.begin() + WarmUpFrames);
    FrameStats s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    s.medianMs = ms[ms.size() / 2];
    s.p95Ms = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    s.maxMs = ms.back();
    return s;
}

} // namespace Engine

// tossway in a web page: the same game as app/tossway, started by the page (site/index.html) against the
// tossway-server that served it (same origin, so no cross-origin request is ever made).
//
// The start: the data folder is mounted from IndexedDB (asynchronous), then the device store is opened from it,
// the canvas's GL context and audio are opened, and the browser runs one frame per animation frame. The page
// reads the game through its exports: tossway_dump() (the headless runner's state dump, as JSON),
// tossway_scene(), tossway_locate(path), tossway_store_flushed(), tossway_frame_stats() (the game's own work
// per frame) and, for recordings, tossway_busy(), tossway_run_to(frame), tossway_quit() and tossway_ended().
//   ?lang=en|ja|zh   the system language (default: the browser's)
//   ?fixedstep=1     every frame advances 1/60 s of game time (tests and recordings on slow machines)
//   ?lockstep=1      a recording that plays as `tossway --headless --server` does: 1/60 s frames, the virtual
//                    clock moving with them from ?clock=ISO-8601 (default: now), every random draw from ?seed=N
//                    (default 1), and no frame starts while an answer is due, so a request sent in frame k is
//                    delivered in frame k+1 and the same input in the same frames gives the headless run's state
//   ?hold=1          with lockstep: no frame runs until tossway_run_to(frame) lets the game run up to that frame
//                    (a test then gives its input in exactly the frame a headless script names); any page can
//                    be held so with tossway_run_to
//   ?framesync=1     every frame ends by waiting for the GPU to finish its commands (a one-pixel read-back, which
//                    cannot be answered before them; WebGL's finish() need not wait), so the frame's work as
//                    tossway_frame_stats() reads it includes the drawing itself (benchmarks; the page is slower)
#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot/Startup.h"
#include "content/Content.h"
#include "data/UserData.h"
#include "engine/backend/desktop/DesktopRunner.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/backend/web/WebPlatform.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Random.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoreSnapshot.h"
#include "engine/ui/EventSystem.h"
#include "net/Transport.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/GameController.h"
#include "play/OperationCheck.h"
#include "services/ads/HouseAdProvider.h"

namespace {

constexpr const char* DataDir = "/data";
std::unique_ptr<Engine::DesktopRunner> runner;
std::string sceneName, dumpText;

// Frames run only while the frame count is below this (tossway_run_to; ?hold=1 starts it at 0).
std::uint64_t runTo = ~std::uint64_t{0};

// A recording (?lockstep=1), and its end as a headless run ends it.
struct Recording {
    bool on = false;
    enum class End { Playing, Asked, Settling, Ended } end = End::Playing;
};
Recording recording;

// The game's own work per frame (the engine's step and the render it issues), in milliseconds, for the last
// frames that ran. The browser's frame-to-frame interval cannot read below the display's refresh; this can.
struct FrameWork {
    static constexpr std::size_t Size = 1024;
    std::array<double, Size> ms{};
    std::size_t next = 0, count = 0;
    bool syncGpu = false; // ?framesync=1

    void Add(double value) {
        ms[next] = value;
        next = (next + 1) % Size;
        count = std::min(count + 1, Size);
    }
    // {"frames": n, "medianMs", "p95Ms", "maxMs", "meanMs", "gpuSync"} over the frames kept (all 0 for none).
    nlohmann::json Stats() const {
        std::vector<double> sorted(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(count));
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            if (sorted.empty()) return 0.0;
            const auto k = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
            return sorted[k];
        };
        double sum = 0;
        for (double v : sorted) sum += v;
        return {{"frames", count},
                {"medianMs", at(0.5)},
                {"p95Ms", at(0.95)},
                {"maxMs", sorted.empty() ? 0.0 : sorted.back()},
                {"meanMs", sorted.empty() ? 0.0 : sum / static_cast<double>(sorted.size())},
                {"gpuSync", syncGpu}};
    }
};
FrameWork frameWork;

// Returns once the GPU has carried out every command issued so far: a pixel of the canvas read back (the read
// framebuffer binding is put back as it was).
void WaitForGpu() {
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void UseServer(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    Url url = Url::Instance();
    url.webAPI.editor = url.webAPI.android = url.webAPI.ios = url.webAPI.debug = baseUrl;
    Url::SetInstance(std::move(url));
}

void ShowFatal(const std::string& message) {
    Engine::Log::Error(message);
    EM_ASM({ if (window.tosswayFatal) window.tosswayFatal(UTF8ToString($0)); }, message.c_str());
}

// Hidden: the game goes to the background as on a phone (OnApplicationPause(true), which saves and uploads), and
// what the store holds is copied to IndexedDB at once. While the page is hidden every request goes with fetch's
// keep-alive: a hidden page may be left or discarded without another event, and the uploads must outlive it.
void PageHidden() {
    Engine::Log::Debug("web: the page is hidden");
    Lumo4::Network::detail::SetKeepAlive(true);
    if (!Engine::Runtime::IsPaused()) Engine::Runtime::Pause(true);
    Engine::KeyValueStore::Instance().Save();
    // The copy to IndexedDB may not finish before a leaving page is gone; this one is written at once.
    Engine::WebPlatform::KeepStoreCopy(Engine::StoreSnapshot::Write(Engine::KeyValueStore::Instance()));
    Engine::WebPlatform::Flush();
}

void PageShown() {
    Lumo4::Network::detail::SetKeepAlive(false);
    if (Engine::Runtime::IsPaused()) Engine::Runtime::Pause(false);
}

// Left (closed, reloaded, navigated away): the same as hidden. Browsers send visibilitychange first, so the pause
// has usually run already; a page left while visible (a navigation) pauses here.
void PageLeaving() { PageHidden(); }

// The end of a recording, as HeadlessRunner ends a run: the quit (OnApplicationQuit, the store saved), then the
// uploads it started are let finish in the lockstep's rounds (every request answered, then every answer
// delivered in the order sent), then the store is saved again. A page cannot block, so each round waits for
// an animation frame of its own.
void SettleRecording() {
    namespace Net = Lumo4::Network;
    if (recording.end == Recording::End::Asked) {
        Engine::Runtime::Quit();
        recording.end = Recording::End::Settling;
    }
    if (Net::detail::AnswersDue()) return;
    if (!Net::detail::Flush(0)) return;
    Engine::KeyValueStore::Instance().Save();
    recording.end = Recording::End::Ended;
    emscripten_cancel_main_loop();
}

void Frame() {
    if (recording.end != Recording::End::Playing) return SettleRecording();
    if (recording.on && Lumo4::Network::detail::AnswersDue()) return;
    if (Engine::Time::FrameCount() >= runTo) return;
    const double start = emscripten_get_now();
    const bool running = runner->Step();
    if (frameWork.syncGpu) WaitForGpu();
    frameWork.Add(emscripten_get_now() - start);
    if (!running) {
        Engine::Runtime::Quit();
        emscripten_cancel_main_loop();
    }
}

// ?lockstep=1: the timing of a headless run (see the top of this file).
void StartRecording() {
    using Engine::WebPlatform::QueryParameter;
    recording.on = true;
    const std::string clockText = QueryParameter("clock");
    std::optional<Engine::DateTime> start = Engine::DateTime::TryParseIso8601(clockText);
    if (!start) {
        if (!clockText.empty()) Engine::Log::Error("web: ?clock is not an ISO 8601 UTC time: " + clockText);
        start = Engine::Clock::UtcNow();
    }
    Engine::Clock::UseVirtualClock(*start);
    Engine::Runtime::SetClockFollowsFrames(true);
    std::uint64_t seed = 1;
    if (const std::string text = QueryParameter("seed"); !text.empty()) {
        try {
            seed = std::stoull(text);
        } catch (const std::exception&) {
            Engine::Log::Error("web: ?seed is not a number: " + text);
        }
    }
    Engine::Random::InitState(seed);
    Lumo4::Network::WebRequest::SetLockstep(true);
    if (QueryParameter("hold") == "1") runTo = 0;
}

void Start() {
    Engine::Application& app = Engine::Application::Instance();
    Engine::Random::InitState(static_cast<std::uint64_t>(emscripten_get_now() * 1000.0));
    if (!Engine::KeyValueStore::Instance().Open(std::string(DataDir) + "/prefs.sqlite3"))
        return ShowFatal("cannot open the device store " + Engine::KeyValueStore::Instance().OpenError());
    Engine::KeyValueStore::Instance().SetSavedListener([] { Engine::WebPlatform::Flush(); });
    // The copy kept as the page was last left is there only when IndexedDB's copy did not get as far.
    if (const std::string copy = Engine::WebPlatform::TakeStoreCopy(); !copy.empty()) {
        std::string error;
        if (Engine::StoreSnapshot::Apply(copy, Engine::KeyValueStore::Instance(), error)) {
            Engine::KeyValueStore::Instance().Save();
            Engine::Log::Debug("web: the saved data kept as the page was left is back");
        } else {
            Engine::Log::Error("web: the saved data kept as the page was left does not read: " + error);
        }
    }
    // A store found damaged was moved aside and a fresh one started: keep IndexedDB's copy in step at once.
    Engine::WebPlatform::Flush();

    Engine::DesktopOptions window;
    window.width = 540;
    window.height = 960;
    window.title = "Tossway";
    // A recording, as the desktop's --screenshot: every frame advances 1/60 s however slowly the page draws, so
    // a scripted swipe throws the same on a loaded machine (software WebGL) as on a phone.
    if (Engine::WebPlatform::QueryParameter("fixedstep") == "1") window.fixedDeltaSeconds = 1.0 / 60.0;
    if (Engine::WebPlatform::QueryParameter("lockstep") == "1") {
        window.fixedDeltaSeconds = 1.0 / 60.0;
        StartRecording();
    }
    frameWork.syncGpu = Engine::WebPlatform::QueryParameter("framesync") == "1";
    runner = std::make_unique<Engine::DesktopRunner>();
    if (!runner->Open(window)) return ShowFatal("this browser gives the page no WebGL 2 context");

    Ad::AdProvider::SetCurrent(Ad::MakeProvider("house"));
    Startup::Initialize();
    UseServer(Engine::WebPlatform::Origin());
    Content::RegisterScenes();
    Content::RegisterDumpSections();
    Engine::SceneManager::AddSceneLoadedListener([](Engine::Scene& scene) {
        sceneName = scene.GetName();
        Engine::Log::Debug("scene loaded: " + scene.GetName() + " at frame " +
                           std::to_string(Engine::Time::FrameCount()));
    });
    Engine::WebPlatform::OnPageEvents({PageHidden, PageShown, PageLeaving});
    Engine::SceneManager::LoadSceneImmediate("Main");
    (void)app;
    emscripten_set_main_loop(Frame, 0, 0);
}

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* tossway_dump() {
    dumpText = Engine::HeadlessRunner::BuildDump().dump();
    return dumpText.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* tossway_scene() { return sceneName.c_str(); }
EMSCRIPTEN_KEEPALIVE double tossway_frame() { return static_cast<double>(Engine::Time::FrameCount()); }
// Where a click on the UI element at this hierarchy path lands, in the game's screen pixels ("x,y"); "" when the
// element is not there to click. Tests press there with real pointer events.
EMSCRIPTEN_KEEPALIVE const char* tossway_locate(const char* path) {
    const auto at = Engine::EventSystem::LocateClick(path);
    dumpText = at ? std::to_string(at->x) + "," + std::to_string(at->y) : std::string();
    return dumpText.c_str();
}
// The game's own work per frame over the last frames that ran (see FrameWork); reset: from this frame on.
EMSCRIPTEN_KEEPALIVE const char* tossway_frame_stats(int reset) {
    dumpText = frameWork.Stats().dump();
    if (reset) frameWork.count = frameWork.next = 0;
    return dumpText.c_str();
}
EMSCRIPTEN_KEEPALIVE int tossway_store_flushed() { return Engine::WebPlatform::FlushPending() ? 0 : 1; }
// What still moves: requests sent and not yet delivered, thrown balls still flying, and whether the held ball
// has reloaded since the last throw (false outside the Game scene).
EMSCRIPTEN_KEEPALIVE const char* tossway_busy() {
    int balls = 0;
    bool loaded = false;
    if (const GameController* gc = GameController::instance) {
        if (gc->ballThrow)
            for (const auto& handle : gc->ballThrow->BallCloneList)
                if (const Ball* ball = handle.Get(); ball && ball->IsMove) ++balls;
        if (const OperationCheck* player = gc->player.Get()) loaded = player->throwWaitTime >= player->throwWaitMax;
    }
    dumpText = nlohmann::json{{"requests", Lumo4::Network::WebRequest::InFlightCount()},
                              {"balls", balls},
                              {"ballLoaded", loaded}}
                   .dump();
    return dumpText.c_str();
}
// The game runs up to this frame count and waits there (a negative count: runs on freely), so a test's events
// go in exactly the frame it means; a recording held with ?hold=1 starts at 0.
EMSCRIPTEN_KEEPALIVE void tossway_run_to(double frame) {
    runTo = frame < 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(frame);
}
// Ends a recording as a headless run ends (see SettleRecording); tossway_ended() answers 1 once it has.
EMSCRIPTEN_KEEPALIVE void tossway_quit() {
    if (recording.on && recording.end == Recording::End::Playing) recording.end = Recording::End::Asked;
}
EMSCRIPTEN_KEEPALIVE int tossway_ended() { return recording.end == Recording::End::Ended ? 1 : 0; }
}

int main() {
    Engine::Application& app = Engine::Application::Instance();
    std::string language = Engine::WebPlatform::QueryParameter("lang");
    if (language.empty()) language = Engine::WebPlatform::BrowserLanguage();
    app.SetSystemLanguage(language);
    app.SetDataDirectory(DataDir);
    app.SetOperatingSystem("Web");
    Engine::WebPlatform::MountDataFolder(DataDir, Start);
    return 0; // the runtime lives on: the browser calls back into it
}

// tossway in a web page: the same game as app/tossway, started by the page (site/index.html) against the
// tossway-server that served it (same origin, so no cross-origin request is ever made).
//
// The start: the data folder is mounted from IndexedDB (asynchronous), then the device store is opened from it,
// the canvas's GL context and audio are opened, and the browser runs one frame per animation frame. The page
// reads the game through its exports: tossway_dump() (the headless runner's state dump, as JSON),
// tossway_scene(), tossway_locate(path) and tossway_store_flushed().
//   ?lang=en|ja|zh   the system language (default: the browser's)
//   ?fixedstep=1     every frame advances 1/60 s of game time (tests and recordings on slow machines)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "boot/Startup.h"
#include "content/Content.h"
#include "data/UserData.h"
#include "engine/backend/desktop/DesktopRunner.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/backend/web/WebPlatform.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoreSnapshot.h"
#include "engine/ui/EventSystem.h"
#include "net/Transport.h"
#include "net/Url.h"
#include "services/ads/HouseAdProvider.h"

namespace {

constexpr const char* DataDir = "/data";
std::unique_ptr<Engine::DesktopRunner> runner;
std::string sceneName, dumpText;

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

void Frame() {
    if (!runner->Step()) {
        Engine::Runtime::Quit();
        emscripten_cancel_main_loop();
    }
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
EMSCRIPTEN_KEEPALIVE int tossway_store_flushed() { return Engine::WebPlatform::FlushPending() ? 0 : 1; }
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

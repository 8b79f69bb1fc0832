// tossway: the game. Headless (--headless) it runs fixed 1/60 s frames on a virtual clock with scripted input
// and can dump its state; that is the automation surface for tests and demos, so its flags stay stable.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "boot/Startup.h"
#include "content/Content.h"
#include "data/UserData.h"
#include "engine/backend/headless/HeadlessRunner.h"
#ifdef TOSSWAY_DESKTOP
#include "engine/backend/desktop/DesktopRunner.h"
#endif
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "server/EmbeddedServer.h"
#include "services/ads/HouseAdProvider.h"
#include "services/analytics/InstallReferrerReceiver.h"

namespace {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tossway";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tossway";
    return "tossway-data";
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tossway: %s\n", message.c_str());
    return 2;
}

// The game server's UTC clock, as the embedded server reads it from its own threads.
std::chrono::system_clock::time_point DeviceUtcNow() {
    const std::int64_t ticks = Engine::Clock::UtcNow().Ticks() - Engine::DateTime::UnixEpochTicks;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ticks * 100)));
}

bool IsHttpUrl(const std::string& url) {
    return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

void UseServer(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    Url url = Url::Instance();
    url.webAPI.editor = url.webAPI.android = url.webAPI.ios = url.webAPI.debug = baseUrl;
    Url::SetInstance(std::move(url));
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tossway, a casual idle ball-throwing game"};
    bool headless = false, offline = false;
    std::string scriptPath, dumpPath, logPath, sceneName, clockText = "2026-01-01T00:00:00Z", dataDir, serverUrl;
    std::string screen = "1080x1920";
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> frames;
    std::string screenshotPath;
    std::string adsName;
    std::string installReferrer;
    app.add_flag("--headless", headless, "run without a window: fixed frames, virtual clock, scripted input");
    app.add_option("--script", scriptPath, "input script (headless)");
    app.add_option("--frames", frames, "number of frames to run (headless)");
    app.add_option("--dump-state", dumpPath, "write the state as JSON when the run ends");
    app.add_option("--log", logPath, "also write the log to this file");
    app.add_option("--scene", sceneName, "start directly in this scene");
    app.add_option("--clock", clockText, "virtual clock start, UTC ISO 8601 (headless)");
    app.add_option("--seed", seed, "seed of every random draw (headless)");
    app.add_option("--data-dir", dataDir, "device store and embedded server database");
    app.add_option("--server", serverUrl, "use this game server instead of the embedded one");
    app.add_flag("--offline", offline, "the network is unreachable");
    app.add_option("--screen", screen, "screen size WxH in pixels");
    app.add_option("--screenshot", screenshotPath, "write a PNG of the last frame of --frames N (window)");
    app.add_option("--install-referrer", installReferrer,
                   "the store's install referrer on this desktop: \"referrer,clickUnixSeconds,installUnixSeconds\"");
    app.add_option("--ads", adsName, "advert provider: instant, house or fail (default: house, headless instant)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }

    int screenW = 0, screenH = 0;
    {
        char x = 0;
        std::istringstream is(screen);
        if (!(is >> screenW >> x >> screenH) || x != 'x' || screenW <= 0 || screenH <= 0 || !is.eof())
            return Fail("--screen: expected WxH, got \"" + screen + "\"");
    }
    const auto clockStart = Engine::DateTime::TryParseIso8601(clockText);
    if (!clockStart) return Fail("--clock: not an ISO 8601 UTC time: \"" + clockText + "\"");

    Engine::HeadlessOptions options;
    options.frames = frames;
    options.dumpPath = dumpPath;
    options.screenWidth = screenW;
    options.screenHeight = screenH;
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) return Fail("--script: cannot read " + scriptPath);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = Engine::ParseHeadlessScript(text.str(), scriptPath);
        if (!parsed.error.empty()) return Fail(parsed.error);
        options.script = std::move(parsed.commands);
    }
    // A window whenever a display is present; otherwise the same game headless.
#ifdef TOSSWAY_DESKTOP
    std::unique_ptr<Engine::DesktopRunner> desktop;
    if (!headless && Engine::DesktopRunner::DisplayAvailable()) {
        Engine::DesktopOptions window;
        if (app.count("--screen") > 0) {
            window.width = screenW;
            window.height = screenH;
        }
        window.frames = frames;
        window.screenshotPath = screenshotPath;
        window.script = options.script;
        desktop = std::make_unique<Engine::DesktopRunner>();
        if (desktop->Open(window)) {
            screenW = Engine::Application::Instance().ScreenWidth();
            screenH = Engine::Application::Instance().ScreenHeight();
        } else {
            desktop.reset();
        }
    }
    if (!desktop && !screenshotPath.empty()) return Fail("--screenshot: needs a window, and no display is present");
    if (!headless && !desktop) {
        std::fprintf(stderr, "tossway: no display; running headless\n");
        headless = true;
    }
#else
    if (!screenshotPath.empty()) return Fail("--screenshot: this build has no window");
    if (!headless) {
        std::fprintf(stderr, "tossway: this build has no window; running headless\n");
        headless = true;
    }
#endif
    if (headless && !frames && options.script.empty()) options.frames = 600; // a ten-second demo run
    if (adsName.empty()) adsName = headless ? "instant" : "house";
    auto adProvider = Ad::MakeProvider(adsName);
    if (!adProvider) return Fail("--ads: expected instant, house or fail, got \"" + adsName + "\"");
    Ad::AdProvider::SetCurrent(std::move(adProvider));
    Lumo4::InstallReferrer::InstallReferrerReceiver::SetDesktopReferrer(installReferrer);

    if (dataDir.empty()) dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) return Fail("--data-dir: cannot create " + dataDir + ": " + ec.message());
    if (!logPath.empty()) Engine::Log::SetFile(logPath);

    Engine::Application& application = Engine::Application::Instance();
    application.SetHeadless(headless);
    application.SetDataDirectory(dataDir);
    application.SetScreenSize(screenW, screenH);
    if (offline) application.SetForcedNotReachable(true);
    if (headless) Engine::Clock::UseVirtualClock(*clockStart); // a window plays on the real clock
    Engine::Random::InitState(seed);
    // A store that cannot be opened for any reason but damage is the player's data all the same: stop rather
    // than play on as a new player over it.
    if (!Engine::KeyValueStore::Instance().Open(dataDir + "/prefs.sqlite3"))
        return Fail("cannot open the device store " + Engine::KeyValueStore::Instance().OpenError());

    // The wire-record decoders, before any answer can arrive.
    Startup::Initialize();

    // The game server: a remote one (--server), none (--offline), or by default our own in this process.
    std::unique_ptr<TosswayServer::EmbeddedServer> server;
    if (!serverUrl.empty() && !IsHttpUrl(serverUrl))
        return Fail("--server: expected an http:// or https:// URL, got \"" + serverUrl + "\"");
    if (offline) {
        UseServer("http://127.0.0.1:9"); // never contacted: every request fails as not reachable
    } else if (!serverUrl.empty()) {
        UseServer(serverUrl);
    } else {
        TosswayServer::EmbeddedServer::Options serverOptions;
        serverOptions.databasePath = dataDir + "/server.sqlite3";
        serverOptions.keepRequestLog = headless;
        serverOptions.rateLimits = false; // one player on loopback
        serverOptions.errorLog = [](const std::string& line) { Engine::Log::Error("server: " + line); };
        if (headless) {
            serverOptions.clock = DeviceUtcNow;
            serverOptions.threads = 4;
        }
        try {
            server = std::make_unique<TosswayServer::EmbeddedServer>(std::move(serverOptions));
            server->Start();
        } catch (const std::exception& e) {
            return Fail(std::string("cannot start the embedded game server: ") + e.what());
        }
        UseServer(server->BaseUrl());
        Engine::HeadlessRunner::AddDumpSection("server", [&server]() -> std::optional<nlohmann::ordered_json> {
            if (!server) return std::nullopt;
            return nlohmann::ordered_json{{"requests", server->RequestLog()}};
        });
    }

    // Headless, a request sent in frame k is answered in frame k+1: with the embedded server that makes runs
    // repeat exactly, and with a remote one the frames simply wait for its answers (or its time-outs).
    if (headless) Lumo4::Network::WebRequest::SetLockstep(true);
    // The dump shows the quit save's uploads (in lockstep order), however long a loaded machine takes for them.
    options.settle = [] {
        if (!Lumo4::Network::WebRequest::Flush(120.0))
            Engine::Log::Error("exit: some uploads did not finish in time and were dropped");
    };

    Content::RegisterScenes();
    Content::RegisterDumpSections();
    Engine::SceneManager::AddSceneLoadedListener([](Engine::Scene& scene) {
        Engine::Log::Debug("scene loaded: " + scene.GetName() + " at frame " +
                           std::to_string(Engine::Time::FrameCount()));
    });
    if (sceneName.empty()) sceneName = "Main";
    if (!Engine::SceneManager::HasScene(sceneName)) return Fail("--scene: no scene named \"" + sceneName + "\"");
    if (sceneName == "Game" && UserData::CupLevelList.empty()) {
        // Starting straight in Game skips the boot, which loads what the player owns: play as a new player.
        UserData::SetNewPlayerItems();
        Engine::Log::Debug("direct start in Game: playing as a new player");
    }
    Engine::SceneManager::LoadSceneImmediate(sceneName);

#ifdef TOSSWAY_DESKTOP
    const int code = desktop ? desktop->Run() : Engine::HeadlessRunner::Run(options);
#else
    const int code = Engine::HeadlessRunner::Run(options);
#endif
    // The quit save's uploads are on their way: let them reach the server before the scenes go.
    if (!Lumo4::Network::WebRequest::Flush(3.0))
        Engine::Log::Error("exit: some uploads did not finish in time and were dropped");
    Engine::SceneManager::Shutdown();
    Lumo4::Network::WebRequest::AbortAll();
    Engine::KeyValueStore::Instance().Close();
    if (server) {
        // AbortAll closed our keep-alive connections, so the server normally stops at once; a connection of
        // someone else's would hold Stop up to the server's keep-alive time-out. Everything the server committed
        // is durable in its WAL, so past a short grace period the process ends without waiting.
        auto stopped = std::make_shared<std::promise<void>>();
        std::future<void> done = stopped->get_future();
        std::thread([srv = server.get(), stopped] {
            srv->Stop();
            stopped->set_value();
        }).detach();
        if (done.wait_for(std::chrono::milliseconds(250)) != std::future_status::ready) {
            std::fflush(nullptr);
            std::_Exit(code);
        }
    }
    return code;
}

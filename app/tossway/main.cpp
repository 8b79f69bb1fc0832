// tossway: the game. Headless (--headless) it runs fixed 1/60 s frames on a virtual clock with scripted input
// and can dump its state; that is the automation surface for tests and demos, so its flags stay stable.
// main() is the outline: each step below either sets up one piece or ends the process with its exit code
// (0 for --help, 2 for a flag, script or start-up failure, else the runner's code).
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "boot/Startup.h"
#include "content/Content.h"
#include "data/AccountIdFile.h"
#include "data/UserData.h"
#include "engine/backend/headless/HeadlessRunner.h"
#ifdef TOSSWAY_DESKTOP
#include "engine/backend/desktop/DesktopRunner.h"
#endif
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/StateDump.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "server/EmbeddedServer.h"
#include "services/ads/HouseAdProvider.h"
#include "services/analytics/InstallReferrerReceiver.h"

namespace {

// Empty: go on with the next step. A value: end the process with that exit code.
using Exit = std::optional<int>;

struct Flags {
    // A window run that leaves a record (a picture or a dump) keeps the headless timing; see Recording().
    bool Recording() const { return !screenshotPath.empty() || !dumpPath.empty(); }
    bool headless = false;
    bool offline = false;
    std::string scriptPath, dumpPath, logPath, sceneName, dataDir, serverUrl;
    std::string clockText = "2026-01-01T00:00:00Z";
    std::string screen = "1080x1920";
    bool screenGiven = false; // --screen on the command line (a window keeps its own size otherwise)
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> frames;
    std::string screenshotPath;
    bool keepWindow = false;
    std::string adsName;
    std::string installReferrer;
};

// Everything the steps hand on to the later ones. Members are destroyed in reverse order: the embedded server
// before the window, as when they were locals of main().
struct Game {
    Flags flags;
    int screenW = 0, screenH = 0;
    Engine::DateTime clockStart;
    Engine::HeadlessOptions options;
#ifdef TOSSWAY_DESKTOP
    std::unique_ptr<Engine::DesktopRunner> desktop;
#endif
    std::unique_ptr<TosswayServer::EmbeddedServer> server;
};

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

Exit ParseFlags(int argc, char** argv, Flags& f) {
    CLI::App app{"Tossway, a casual idle ball-throwing game"};
    app.add_flag("--headless", f.headless, "run without a window: fixed frames, virtual clock, scripted input");
    app.add_option("--script", f.scriptPath, "input script (headless)");
    app.add_option("--frames", f.frames, "number of frames to run")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 40));
    app.add_option("--dump-state", f.dumpPath, "write the state as JSON when the run ends");
    app.add_option("--log", f.logPath, "also write the log to this file");
    app.add_option("--scene", f.sceneName, "start directly in this scene");
    app.add_option("--clock", f.clockText,
                   "virtual clock start, UTC ISO 8601 (headless, or a window with --screenshot or --dump-state)");
    app.add_option("--seed", f.seed, "seed of every random draw (headless)");
    app.add_option("--data-dir", f.dataDir,
                   "device store and embedded server database (default: $XDG_DATA_HOME/tossway, else "
                   "~/.local/share/tossway; here " +
                       DefaultDataDir() + ")");
    app.add_option("--server", f.serverUrl, "use this game server instead of the embedded one");
    app.add_flag("--offline", f.offline, "the network is unreachable");
    app.add_option("--screen", f.screen, "screen size WxH in pixels");
    app.add_option("--screenshot", f.screenshotPath, "write a PNG of the last frame of --frames N (window)");
    app.add_flag("--keep-window", f.keepWindow,
                 "with --screenshot: keep the window open on that frame until it is closed (to grab the display)");
    app.add_option("--install-referrer", f.installReferrer,
                   "the store's install referrer on this desktop: \"referrer,clickUnixSeconds,installUnixSeconds\"");
    app.add_option("--ads", f.adsName,
                   "advert provider: instant, house or fail (default: house; headless or recording, instant)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }
    f.screenGiven = app.count("--screen") > 0;
    if (f.keepWindow && f.screenshotPath.empty()) return Fail("--keep-window: needs --screenshot");
    return std::nullopt;
}

// The values of --screen and --clock, and the --script file, read and checked before anything starts.
Exit ReadRunInputs(Game& g) {
    const Flags& f = g.flags;
    {
        char x = 0;
        std::istringstream is(f.screen);
        if (!(is >> g.screenW >> x >> g.screenH) || x != 'x' || g.screenW <= 0 || g.screenH <= 0 || !is.eof())
            return Fail("--screen: expected WxH, got \"" + f.screen + "\"");
    }
    const auto clockStart = Engine::DateTime::TryParseIso8601(f.clockText);
    if (!clockStart) return Fail("--clock: not an ISO 8601 UTC time: \"" + f.clockText + "\"");
    g.clockStart = *clockStart;

    g.options.frames = f.frames;
    g.options.dumpPath = f.dumpPath;
    g.options.screenWidth = g.screenW;
    g.options.screenHeight = g.screenH;
    if (!f.scriptPath.empty()) {
        std::ifstream in(f.scriptPath, std::ios::binary);
        if (!in) return Fail("--script: cannot read " + f.scriptPath);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = Engine::ParseHeadlessScript(text.str(), f.scriptPath);
        if (!parsed.error.empty()) return Fail(parsed.error);
        g.options.script = std::move(parsed.commands);
    }
    return std::nullopt;
}

#ifdef TOSSWAY_DESKTOP
// A script's pointer positions are pixels of the --screen (1080 × 1920 unless given), the same for a headless
// run and a window: a window of another size gets them scaled, so one script plays the same in both.
std::vector<Engine::ScriptCommand> ScaledToWindow(std::vector<Engine::ScriptCommand> script, int screenW, int screenH,
                                                  int windowW, int windowH) {
    using Kind = Engine::ScriptCommand::Kind;
    const float sx = static_cast<float>(windowW) / static_cast<float>(screenW);
    const float sy = static_cast<float>(windowH) / static_cast<float>(screenH);
    for (Engine::ScriptCommand& c : script)
        if (c.kind == Kind::Down || c.kind == Kind::Move || c.kind == Kind::Up) {
            c.x *= sx;
            c.y *= sy;
        }
    return script;
}
#endif

// A window whenever a display is present (and --headless is not given); otherwise the same game headless.
Exit OpenWindowOrGoHeadless(Game& g) {
    Flags& f = g.flags;
#ifdef TOSSWAY_DESKTOP
    if (!f.headless && Engine::DesktopRunner::DisplayAvailable()) {
        Engine::DesktopOptions window;
        if (f.screenGiven) {
            window.width = g.screenW;
            window.height = g.screenH;
        }
        window.frames = f.frames;
        window.screenshotPath = f.screenshotPath;
        window.keepWindow = f.keepWindow;
        window.dumpPath = f.dumpPath;
        window.script = ScaledToWindow(g.options.script, g.screenW, g.screenH, window.width, window.height);
        // A picture or a dump is a recording: frames of 1/60 s and the virtual clock moving with them (as
        // headless), so a script's swipes, clicks and advances come out the same however loaded the machine is.
        if (f.Recording()) {
            window.fixedDeltaSeconds = 1.0 / 60.0;
            window.clockFollowsFrames = true;
        }
        g.desktop = std::make_unique<Engine::DesktopRunner>();
        if (g.desktop->Open(window)) {
            g.screenW = Engine::Application::Instance().ScreenWidth();
            g.screenH = Engine::Application::Instance().ScreenHeight();
        } else {
            g.desktop.reset();
        }
    }
    if (!g.desktop && !f.screenshotPath.empty()) return Fail("--screenshot: needs a window, and no display is present");
    if (!f.headless && !g.desktop) {
        std::fprintf(stderr, "tossway: no display; running headless\n");
        f.headless = true;
    }
#else
    if (!f.screenshotPath.empty()) return Fail("--screenshot: this build has no window");
    if (!f.headless) {
        std::fprintf(stderr, "tossway: this build has no window; running headless\n");
        f.headless = true;
    }
#endif
    if (f.headless && !f.frames && g.options.script.empty()) g.options.frames = 600; // a ten-second demo run
    return std::nullopt;
}

// "referrer,clickUnixSeconds,installUnixSeconds": a referrer without commas and two whole non-negative seconds.
bool IsReferrerText(const std::string& text) {
    std::vector<std::string> pieces;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');) pieces.push_back(piece);
    if (!text.empty() && text.back() == ',') pieces.push_back({});
    if (pieces.size() != 3 || pieces[0].empty()) return false;
    for (int i = 1; i < 3; ++i) {
        const std::string& n = pieces[static_cast<std::size_t>(i)];
        if (n.empty() || n.size() > 12 || n.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    return true;
}

Exit ChooseAdsAndReferrer(Flags& f) {
    if (!f.installReferrer.empty() && !IsReferrerText(f.installReferrer))
        return Fail("--install-referrer: expected \"referrer,clickUnixSeconds,installUnixSeconds\", got \"" +
                    f.installReferrer + "\"");
    if (f.adsName.empty()) f.adsName = f.headless || f.Recording() ? "instant" : "house";
    auto adProvider = Ad::MakeProvider(f.adsName);
    if (!adProvider) return Fail("--ads: expected instant, house or fail, got \"" + f.adsName + "\"");
    Ad::AdProvider::SetCurrent(std::move(adProvider));
    Lumo4::InstallReferrer::InstallReferrerReceiver::SetDesktopReferrer(f.installReferrer);
    return std::nullopt;
}

// The data dir, the log file, the application's facts, the clocks and the random source, then the device store.
Exit SetUpDevice(Game& g) {
    Flags& f = g.flags;
    if (f.dataDir.empty()) f.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(f.dataDir, ec);
    if (ec) return Fail("--data-dir: cannot create " + f.dataDir + ": " + ec.message());
    if (!f.logPath.empty() && !Engine::Log::SetFile(f.logPath))
        return Fail("--log: cannot write " + f.logPath + ": " + std::strerror(errno));

    Engine::Application& application = Engine::Application::Instance();
    application.SetHeadless(f.headless);
    application.SetDataDirectory(f.dataDir);
    application.SetScreenSize(g.screenW, g.screenH);
    if (f.offline) application.SetForcedNotReachable(true);
    // A window plays on the real clock, unless it records (then --clock as headless).
    if (f.headless || f.Recording()) Engine::Clock::UseVirtualClock(g.clockStart);
    Engine::Random::InitState(f.seed);
    // A store that cannot be opened for any reason but damage is the player's data all the same: stop rather
    // than play on as a new player over it.
    if (!Engine::KeyValueStore::Instance().Open(f.dataDir + "/prefs.sqlite3"))
        return Fail("cannot open the device store " + Engine::KeyValueStore::Instance().OpenError());
    AccountIdFile::Reconcile();
    return std::nullopt;
}

// The game server: a remote one (--server), none (--offline), or by default our own in this process.
Exit ConnectGameServer(Game& g) {
    const Flags& f = g.flags;
    if (!f.serverUrl.empty() && !IsHttpUrl(f.serverUrl))
        return Fail("--server: expected an http:// or https:// URL, got \"" + f.serverUrl + "\"");
    if (f.offline) {
        UseServer("http://127.0.0.1:9"); // never contacted: every request fails as not reachable
        return std::nullopt;
    }
    if (!f.serverUrl.empty()) {
        UseServer(f.serverUrl);
        return std::nullopt;
    }
    TosswayServer::EmbeddedServer::Options serverOptions;
    serverOptions.databasePath = f.dataDir + "/server.sqlite3";
    // A recording window run keeps the headless server: its log for the dump, the device's virtual clock.
    const bool asHeadless = f.headless || f.Recording();
    serverOptions.keepRequestLog = asHeadless;
    serverOptions.rateLimits = false; // one player on loopback
    serverOptions.errorLog = [](const std::string& line) { Engine::Log::Error("server: " + line); };
    if (asHeadless) {
        serverOptions.clock = DeviceUtcNow;
        serverOptions.threads = 4;
    }
    try {
        g.server = std::make_unique<TosswayServer::EmbeddedServer>(serverOptions);
        g.server->Start();
    } catch (const std::exception& e) {
        return Fail(std::string("cannot start the embedded game server: ") + e.what());
    }
    UseServer(g.server->BaseUrl());
    // A script's "server stop" and "server start": the server goes away as a crashed one does (its port refuses
    // connections) and comes back on the same port and database, as a restarted studio server would.
    serverOptions.port = g.server->Port();
    Engine::HeadlessRunner::SetServerSwitch([&server = g.server, options = serverOptions](bool up) {
        if (!up) {
            // Nothing is in flight between frames; this also closes our idle keep-alive connections, which
            // would otherwise hold the server's stop for its keep-alive time-out.
            Lumo4::Network::WebRequest::AbortAll();
            server.reset();
            return true;
        }
        if (server) return true;
        try {
            server = std::make_unique<TosswayServer::EmbeddedServer>(options);
            server->Start();
            return true;
        } catch (const std::exception& e) {
            server.reset();
            Engine::Log::Error(std::string("cannot start the embedded game server: ") + e.what());
            return false;
        }
    });
    Engine::StateDump::AddSection("server", [&server = g.server]() -> std::optional<nlohmann::ordered_json> {
        if (!server) return std::nullopt;
        return nlohmann::ordered_json{{"requests", server->RequestLog()}};
    });
    return std::nullopt;
}

void SetUpRequestTiming(Game& g) {
    // Headless, a request sent in frame k is answered in frame k+1: with the embedded server that makes runs
    // repeat exactly, and with a remote one the frames simply wait for its answers (or its time-outs).
    // A window run that records a picture or a dump keeps the same timing.
    if (g.flags.headless || g.flags.Recording()) Lumo4::Network::WebRequest::SetLockstep(true);
    // The dump shows the quit save's uploads (in lockstep order), however long a loaded machine takes for them.
    g.options.settle = [] {
        if (!Lumo4::Network::WebRequest::Flush(120.0))
            Engine::Log::Error("exit: some uploads did not finish in time and were dropped");
    };
}

// The game's scenes and dump sections, then the first scene (--scene, default Main) loaded.
Exit LoadFirstScene(Flags& f) {
    Content::RegisterScenes();
    Content::RegisterDumpSections();
    Engine::SceneManager::AddSceneLoadedListener([](Engine::Scene& scene) {
        Engine::Log::Debug("scene loaded: " + scene.GetName() + " at frame " +
                           std::to_string(Engine::Time::FrameCount()));
    });
    if (f.sceneName.empty()) f.sceneName = "Main";
    if (!Engine::SceneManager::HasScene(f.sceneName)) return Fail("--scene: no scene named \"" + f.sceneName + "\"");
    if (f.sceneName == "Game" && UserData::CupLevelList.empty()) {
        // Starting straight in Game skips the boot, which loads what the player owns: play as a new player.
        UserData::SetNewPlayerItems();
        Engine::Log::Debug("direct start in Game: playing as a new player");
    }
    Engine::SceneManager::LoadSceneImmediate(f.sceneName);
    return std::nullopt;
}

// Runs frames until the player quits, the frame count or the script ends; headless, the dump is written then.
int RunFrames(Game& g) {
#ifdef TOSSWAY_DESKTOP
    if (g.desktop) return g.desktop->Run(g.options.settle);
#endif
    return Engine::HeadlessRunner::Run(g.options);
}

int ShutDown(Game& g, int code) {
    // The quit save's uploads are on their way: let them reach the server before the scenes go.
    if (!Lumo4::Network::WebRequest::Flush(3.0))
        Engine::Log::Error("exit: some uploads did not finish in time and were dropped");
    Engine::SceneManager::Shutdown();
    Lumo4::Network::WebRequest::AbortAll();
    Engine::KeyValueStore::Instance().Close();
    if (g.server) {
        // AbortAll closed our keep-alive connections, so the server normally stops at once; a connection of
        // someone else's would hold Stop up to the server's keep-alive time-out. Everything the server committed
        // is durable in its WAL, so past a short grace period the process ends without waiting.
        auto stopped = std::make_shared<std::promise<void>>();
        std::future<void> done = stopped->get_future();
        std::thread([srv = g.server.get(), stopped] {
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

} // namespace

int main(int argc, char** argv) {
    Game g;
    if (Exit e = ParseFlags(argc, argv, g.flags)) return *e;
    if (Exit e = ReadRunInputs(g)) return *e;
    if (Exit e = OpenWindowOrGoHeadless(g)) return *e;
    if (Exit e = ChooseAdsAndReferrer(g.flags)) return *e;
    if (Exit e = SetUpDevice(g)) return *e;
    Startup::Initialize(); // the wire-record decoders, before any answer can arrive
    if (Exit e = ConnectGameServer(g)) return *e;
    SetUpRequestTiming(g);
    if (Exit e = LoadFirstScene(g.flags)) return *e;
    const int code = RunFrames(g);
    return ShutDown(g, code);
}

// tossway: the game. Headless (--headless) it runs fixed 1/60 s frames on a virtual clock with scripted input
// and can dump its state; that is the automation surface for tests and demos, so its flags stay stable.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "content/Content.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"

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

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tossway, a casual idle ball-throwing game"};
    bool headless = false, offline = false;
    std::string scriptPath, dumpPath, logPath, sceneName, clockText = "2026-01-01T00:00:00Z", dataDir, serverUrl;
    std::string screen = "1080x1920";
    std::uint64_t seed = 1;
    std::optional<std::uint64_t> frames;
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
    if (!headless) {
        std::fprintf(stderr, "tossway: this build has no window yet; running headless\n");
        headless = true;
    }
    if (!frames && options.script.empty()) options.frames = 600;   // a ten-second demo run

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
    Engine::Clock::UseVirtualClock(*clockStart);
    Engine::Random::InitState(seed);
    Engine::KeyValueStore::Instance().Open(dataDir + "/prefs.sqlite3");

    Content::RegisterScenes();
    Content::RegisterDumpSections();
    if (sceneName.empty()) sceneName = "Demo";
    if (!Engine::SceneManager::HasScene(sceneName)) return Fail("--scene: no scene named \"" + sceneName + "\"");
    Engine::SceneManager::LoadSceneImmediate(sceneName);

    const int code = Engine::HeadlessRunner::Run(options);
    Engine::SceneManager::Shutdown();
    Engine::KeyValueStore::Instance().Close();
    return code;
}

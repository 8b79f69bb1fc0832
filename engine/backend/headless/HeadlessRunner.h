#pragma once
// The headless backend: fixed 1/60 s frames on the virtual clock, input from a script, and a JSON dump of the
// state when the run ends. The dump is one object: "scene", "frame", the sections the game adds
// (engine/core/StateDump.h, in the order added; a section that answers nullopt is left out), "ui" (the visible
// buttons and labels, see UIDump), "store" (every key with its value) and "log" (error and debug counts). Keys
// inside engine sections are sorted, so equal runs give equal bytes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/headless/HeadlessScript.h"

namespace Engine {

struct HeadlessOptions {
    std::optional<std::uint64_t> frames; // run this many frames; otherwise until the script's last frame
    std::vector<ScriptCommand> script;
    std::string dumpPath; // empty: no dump
    // Runs after the quit, before the dump: lets the work the quit started finish (the quit save's uploads), so
    // the dump shows it whatever the machine's load.
    std::function<void()> settle;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class HeadlessRunner {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // Runs frames until the end condition, then quits as a player would (OnApplicationQuit, store saved), runs
    // options.settle and writes the dump. Returns the process exit code (0, or 1 when the dump cannot be written).
    static int Run(const HeadlessOptions& options);

    static nlohmann::ordered_json BuildDump();
    // The end of a run after its quit, shared with the window's runner: settle (may be empty), the store saved
    // again, then the dump written when dumpPath is not empty. 0, or 1 (with an error line) when it cannot be.
    static int SettleAndDump(const std::string& dumpPath, const std::function<void()>& settle);

    // A click on a UI element: where on the screen to press. Defaults to the UI event system's locator.
    using ClickLocator = std::function<std::optional<std::pair<float, float>>(const std::string& path)>;
    static void SetClickLocator(ClickLocator locator);
    // Pointer input. Defaults to the engine's Input feed.
    struct PointerSink {
        std::function<void(float, float)> down, move, up;
    };
    static void SetPointerSink(PointerSink sink);

    // What "server stop" and "server start" do: up = false stops the game's own server, true starts it again;
    // false when it could not. Unset (a remote server, the web), the command is an error line.
    using ServerSwitch = std::function<bool(bool up)>;
    static void SetServerSwitch(ServerSwitch serverSwitch);

    // Runs one script command as Run does (the window's runner uses it too); false for a quit.
    static bool ApplyScriptCommand(const ScriptCommand& command);
};

} // namespace Engine

/*
 * Plays a script of input commands against the game frame by frame, then quits it and writes its
 * state as JSON. Run applies the commands due at the current frame through Apply, lets Runtime
 * make that frame, and ends in SettleAndDump, which writes what BuildDump collects. The click
 * locator, pointer sink and server switch live in one shared state that Apply reads, so a caller's
 * own must be set before the commands that need them. ApplyScriptCommand gives another frame loop
 * the same command handling.
 */
#include "engine/backend/headless/HeadlessRunner.h"

#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StateDump.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDump.h"

namespace Engine {
namespace {

struct RunnerState {
    HeadlessRunner::ClickLocator locator;
    HeadlessRunner::PointerSink pointer;
    HeadlessRunner::ServerSwitch serverSwitch;
};

// Built on the first call, so the setters work at any time, before Run as well.
RunnerState& St() {
    static RunnerState state;
    return state;
}

nlohmann::ordered_json StoreJson() {
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (const auto& e : KeyValueStore::Instance().Entries()) {
        // The visit hands over the value in its stored type, so a number stays a number in the
        // dump instead of turning into a string.
        std::visit([&](const auto& v) { store[e.key] = v; }, e.value);
    }
    return store;
}

// Runs one command; false ends the run (quit).
bool Apply(const ScriptCommand& c) {
    RunnerState& s = St();
    switch (c.kind) {
    case ScriptCommand::Kind::Down:
        if (s.pointer.down) s.pointer.down(c.x, c.y);
        return true;
    case ScriptCommand::Kind::Move:
        if (s.pointer.move) s.pointer.move(c.x, c.y);
        return true;
    case ScriptCommand::Kind::Up:
        if (s.pointer.up) s.pointer.up(c.x, c.y);
        return true;
    case ScriptCommand::Kind::Click: {
        std::optional<std::pair<float, float>> at = s.locator ? s.locator(c.path) : std::nullopt;
        // A missing element is logged with its script line and the run goes on; the error then
        // shows in the dump's error count.
        if (!at) {
            Log::Error("script line " + std::to_string(c.line) + ": nothing to click at " + c.path);
            return true;
        }
        // Press and release go to the same point within one command, so no frame passes between
        // them.
        if (s.pointer.down) s.pointer.down(at->first, at->second);
        if (s.pointer.up) s.pointer.up(at->first, at->second);
        return true;
    }
    case ScriptCommand::Kind::Type:
        Input::FeedText(c.path);
        return true;
    case ScriptCommand::Kind::Pause:
        Runtime::Pause(true);
        return true;
    case ScriptCommand::Kind::Resume:
        Runtime::Pause(false);
        return true;
    case ScriptCommand::Kind::Advance:
        Clock::Advance(TimeSpan::FromSeconds(c.seconds));
        return true;
    case ScriptCommand::Kind::Quit:
        return false;
    case ScriptCommand::Kind::Server: {
        // The parser lets only "start" and "stop" through, so whatever is not "start" means stop.
        // The word also serves as the verb in the error lines below.
        const bool up = c.path == "start";
        if (!s.serverSwitch)
            Log::Error("script line " + std::to_string(c.line) + ": no game server of this process to " + c.path);
        else if (!s.serverSwitch(up))
            Log::Error("script line " + std::to_string(c.line) + ": the game server did not " + c.path);
        return true;
    }
    }
    return true;
}

} // namespace

void HeadlessRunner::SetClickLocator(ClickLocator locator) { St().locator = std::move(locator); }
void HeadlessRunner::SetPointerSink(PointerSink sink) { St().pointer = std::move(sink); }
void HeadlessRunner::SetServerSwitch(ServerSwitch serverSwitch) { St().serverSwitch = std::move(serverSwitch); }

nlohmann::ordered_json HeadlessRunner::BuildDump() {
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    Scene* scene = SceneManager::GetActiveScene();
    dump["scene"] = scene ? scene->GetName() : "";
    dump["frame"] = Time::FrameCount();
    for (const auto& [name, section] : StateDump::Sections()) {
        if (auto value = section()) dump[name] = std::move(*value);
    }
    dump["ui"] = UIDump::Describe();
    dump["store"] = StoreJson();
    // Counted last, so errors logged while the sections and the UI were being described are
    // included.
    dump["log"] = {{"errors", Log::ErrorCount()}, {"debug", Log::DebugCount()}};
    return dump;
}

namespace {

// Scripted input goes where a player's would: the pointer into Input, clicks to the UI element's centre.
void InstallScriptInput() {
    EventSystem::Install();
    RunnerState& s = St();
    // Only what is still unset gets a default, so repeated calls keep a caller's own sink. The
    // test looks at down alone: a sink without it is replaced as a whole.
    if (!s.pointer.down) {
        s.pointer = {[](float x, float y) { Input::FeedPointerDown(x, y); },
                     [](float x, float y) { Input::FeedPointerMove(x, y); },
                     [](float x, float y) { Input::FeedPointerUp(x, y); }};
    }
    if (!s.locator) {
        s.locator = [](const std::string& path) -> std::optional<std::pair<float, float>> {
            auto at = EventSystem::LocateClick(path);
            if (!at) return std::nullopt;
            return std::make_pair(at->x, at->y);
        };
    }
}

} // namespace

bool HeadlessRunner::ApplyScriptCommand(const ScriptCommand& command) {
    InstallScriptInput();
    return Apply(command);
}

int HeadlessRunner::Run(const HeadlessOptions& options) {
    Runtime::SetClockFollowsFrames(true);
    InstallScriptInput();
    // The end is exclusive. A script whose last command is at frame 400 gives 401, so frame 400
    // still runs after its command; options.frames = 400 would stop before it. With neither frames
    // nor script this stays 0 and the run goes straight to the quit.
    std::uint64_t lastFrame = 0;
    if (options.frames)
        lastFrame = *options.frames;
    else if (!options.script.empty())
        lastFrame = options.script.back().frame + 1;

    std::size_t next = 0;
    bool quitByScript = false;
    // RequestQuit() from the game ends the run too.
    while (Time::FrameCount() < lastFrame && !Runtime::QuitRequested()) {
        const std::uint64_t frame = Time::FrameCount();
        // Relies on the commands being sorted by frame, as ParseHeadlessScript leaves them. With
        // commands at 120, 120 and 126, frame 120 runs the first two and next then waits at the
        // third.
        while (next < options.script.size() && options.script[next].frame == frame) {
            if (!Apply(options.script[next++])) {
                quitByScript = true;
                break;
            }
        }
        // Leaves before Runtime::Frame, so the frame that holds the quit command is not run.
        if (quitByScript) break;
        Runtime::Frame(FrameSeconds);
    }
    // Every run ends as a player's quit would: OnApplicationQuit, then the store is saved.
    Runtime::Quit();
    return SettleAndDump(options.dumpPath, options.settle);
}

int HeadlessRunner::SettleAndDump(const std::string& dumpPath, const std::function<void()>& settle) {
    if (settle) {
        settle();
        KeyValueStore::Instance().Save(); // what the settled work stored (the uploads' outcome flags)
    }
    if (!dumpPath.empty()) {
        // Binary mode keeps line ends as written, so equal dumps are equal bytes on every
        // platform.
        std::ofstream out(dumpPath, std::ios::binary | std::ios::trunc);
        out << BuildDump().dump(2) << "\n";
        // A file that did not open leaves the stream failed through the writes, so this one test
        // covers that too.
        if (!out) {
            Log::Error("cannot write the dump to " + dumpPath);
            return 1;
        }
    }
    return 0;
}

} // namespace Engine

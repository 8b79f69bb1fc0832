#include "engine/platform/ProcessState.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
namespace {

struct Entry {
    std::string name;
    StateReset reset;
};

void ResetEventSystem() {
    // A frame system stays plugged into the runtime: one left installed would route the next pointer to the
    // interface (or not) depending on which test ran before.
    EventSystem::Uninstall();
    EventSystem::current().Reset();
}

void ResetInput() {
    Input::Uninstall();
    Input::Reset();
}

// The engine's own, in this file so that they are linked with the call that runs them.
const Entry EngineState[] = {
    {"Engine::Time", &Time::Reset},
    {"Engine::Clock", &Clock::UseSystemClock},
    {"Engine::Runtime", &Runtime::Reset},
    {"Engine::EventSystem", &ResetEventSystem},
    {"Engine::Input", &ResetInput},
    {"Engine::Log", &Log::ResetCounts},
};

std::vector<Entry>& Registered() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

void ProcessState::Register(const std::string& name, StateReset reset) {
    for (const Entry& e : Registered())
        if (e.name == name) return;
    Registered().push_back({name, reset});
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Entry& e : EngineState) names.push_back(e.name);
    for (const Entry& e : Registered()) names.push_back(e.name);
    return names;
}

void ResetProcessState() {
    for (const Entry& e : EngineState) e.reset();
    for (std::size_t i = 0; i < Registered().size(); ++i) Registered()[i].reset(); // by index: a reset may register
}

} // namespace Engine

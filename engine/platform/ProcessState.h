#pragma once
// Process-wide state in one place. Whatever lives as long as the process and is changed by running the game (a
// counter, the current instance of a manager, a cache loaded on first use, a hook set by a test) has a reset that
// brings it back to its value at process start, and ResetProcessState runs them all: a test fixture calls it once
// and starts as a fresh process would, instead of listing the statics it knows of.
//
// The engine's own state comes first (frame time, the system clock, the runtime's flags, input, the event system
// and the log counts); then every reset registered, in the order registered. Not in it: scenes and routines,
// which own objects (SceneManager::Shutdown ends them before a reset, and objects' OnDestroy may still read the
// state), and the device store, which a new process finds as the last one left it (a test that wants a fresh
// device empties it).
//
// It sits in platform/ because it resets input and the interface, which core may not include.
// Registration: the game layer above lists its owners' resets in one function (content/ProcessState.h), because a
// self-registering object in a library's .cpp that nothing else references is dropped by the linker and never
// registers. Main thread only.
#include <string>
#include <vector>

namespace Engine {

using StateReset = void (*)();

namespace ProcessState {
// Adds a reset under a name ("GameController", "LoadTargets"); a name already registered keeps its first reset.
void Register(const std::string& name, StateReset reset);
std::vector<std::string> Names(); // the engine's names, then the registered ones, in the order they run
} // namespace ProcessState

void ResetProcessState(); // every reset: the engine's, then the registered ones

} // namespace Engine

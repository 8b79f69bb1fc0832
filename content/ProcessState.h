#pragma once
// The game's process-wide state, listed in one place: every owner's reset, registered with the engine's
// (engine/platform/ProcessState.h). This is the top game layer, so the list reaches every folder and is linked
// wherever it is called.
namespace Content {

void RegisterProcessState(); // registers every game owner's reset (once; later calls add nothing)
void ResetProcessState();    // registers them, then resets the engine's state and the game's (tests, benchmarks)

} // namespace Content

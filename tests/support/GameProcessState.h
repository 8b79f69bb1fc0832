#pragma once
// Included by the game's test fixtures: registers the game's process-wide state before the first test runs, so
// that EngineFixture's reset (and Content::ResetProcessState) bring that back too in every test executable that
// builds game objects.
#include "content/ProcessState.h"

namespace TestSupport {

inline const bool gameProcessStateRegistered = (Content::RegisterProcessState(), true);

} // namespace TestSupport

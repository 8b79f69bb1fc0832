#pragma once
// The device and game state of a first start: an empty store, the shipped master data, a new player's items and
// zeroed counters. Tests of the built Game scene call it before loading the scene, after EngineFixture's SetUp
// (which brought the rest of the process state back: the game's is registered by the include below).
#include "data/UserData.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/GameProcessState.h"

namespace TestSupport {

inline void StartAsNewPlayer() {
    Engine::KeyValueStore::Instance().DeleteAll();
    UserData::SetNewPlayerItems();
}

} // namespace TestSupport

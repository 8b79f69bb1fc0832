#pragma once
// The device and game state of a first start: an empty store, the shipped master data, a new player's items and
// zeroed counters. Tests of the built Game scene call it before loading the scene.
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/storage/KeyValueStore.h"
#include "play/GameController.h"

namespace TestSupport {

inline void StartAsNewPlayer() {
    Engine::KeyValueStore::Instance().DeleteAll();
    MstData::ResetToBuiltIn();
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    GameController::ResetCounters();
}

} // namespace TestSupport

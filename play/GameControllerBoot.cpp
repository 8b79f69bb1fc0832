#include "play/GameControllerBoot.h"

#include "boot/MainManager.h"
#include "engine/core/Clock.h"

Engine::DateTime GameControllerBoot::NowTime() {
    // The boot manager's clock is UTC (server time); the stand-in is the device's UTC for the same reason.
    return MainManager::Instance ? MainManager::Instance->NowTime() : Engine::Clock::UtcNow();
}

void GameControllerBoot::SyncClock(Engine::DateTime serverNow) {
    if (MainManager::Instance) MainManager::Instance->TimeSet(serverNow);
}

void GameControllerBoot::Loading(bool active, float timeOut) { MainManager::Loading(active, timeOut); }

bool GameControllerBoot::TakeServerSaveSlot(float interval) {
    float& gate = MainManager::Instance ? MainManager::Instance->SaveTimeCheck : saveTimeCheck_;
    if (gate < interval) return false;
    gate = 0;
    return true;
}

void GameControllerBoot::FrameTick(float deltaTime) {
    if (!MainManager::Instance) saveTimeCheck_ += deltaTime; // the boot manager advances its own
}

void GameControllerBoot::Reset() { saveTimeCheck_ = 10; }

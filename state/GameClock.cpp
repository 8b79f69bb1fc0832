#include "state/GameClock.h"

#include "engine/core/Clock.h"

void GameClock::SetSource(Source* source) { source_ = source; }

void GameClock::ClearSource(const Source* source) {
    if (source_ == source) source_ = nullptr;
}

Engine::DateTime GameClock::NowTime() {
    // The source's clock is UTC (server time); the stand-in is the device's UTC for the same reason.
    return source_ ? source_->NowTime() : Engine::Clock::UtcNow();
}

void GameClock::SyncClock(Engine::DateTime serverNow) {
    if (source_) source_->TimeSet(serverNow);
}

bool GameClock::TakeServerSaveSlot(float interval) {
    float& gate = source_ ? source_->ServerSaveSeconds() : saveTimeCheck_;
    if (gate < interval) return false;
    gate = 0;
    return true;
}

void GameClock::FrameTick(float deltaTime) {
    if (!source_) saveTimeCheck_ += deltaTime; // the source advances its own
}

void GameClock::Reset() { saveTimeCheck_ = 10; }

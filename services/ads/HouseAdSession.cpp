/*
 * Counts up the advert's time frame by frame, grants the reward and keeps the game silent while
 * the advert is up. Awake saves the listener's volume before muting it, and Close or OnDestroy,
 * whichever runs first, restores it through Unmute. closed_ freezes the clock and turns away a
 * second close.
 */
#include "services/ads/HouseAdSession.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Ad {
namespace {
Engine::Handle<HouseAdSession> current;
} // namespace

HouseAdSession* HouseAdSession::Current() { return current.Get(); }

void HouseAdSession::Awake() {
    current = this;
    savedVolume_ = Engine::AudioListener::GetVolume();
    Engine::AudioListener::SetVolume(0);
    muted_ = true;
}

int HouseAdSession::RemainingSeconds() const {
    const float left = static_cast<float>(advert.seconds) - elapsed_;
    // The small offset absorbs float error: with 4.00005 seconds left the plain ceiling would show
    // 5, while this gives 4. With 4.5 left it gives 5.
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 1e-4f));
}

float HouseAdSession::Progress() const {
    if (advert.seconds <= 0) return 1;
    const float p = elapsed_ / static_cast<float>(advert.seconds);
    return p > 1 ? 1 : p;
}

bool HouseAdSession::CanClose() const {
    if (closed_) return false;
    return format == AdFormat::Rewarded || elapsed_ >= static_cast<float>(advert.skip);
}

void HouseAdSession::Update() {
    if (closed_) return;
    elapsed_ += Engine::Time::DeltaTime();
    if (format == AdFormat::Rewarded && Finished() && !rewardGranted_) {
        // Set before the delivery, because Update runs again next frame with the count-down still
        // finished and would report the reward a second time.
        rewardGranted_ = true;
        Engine::Log::Debug("house advert " + advert.id + ": watched to the end");
        AdProvider::Deliver(events, [](AdEvents& e) {
            if (auto earned = e.userEarnedReward) earned();
        });
    }
}

void HouseAdSession::Close() {
    if (!CanClose()) return;
    closed_ = true;
    Unmute();
    Engine::Log::Debug("house advert " + advert.id + ": closed after " + std::to_string(elapsed_) + " s");
    AdProvider::Deliver(events, [](AdEvents& e) {
        if (auto closed = e.closed) closed();
    });
    Engine::GameObject::Destroy(GetGameObject());
}

void HouseAdSession::OnDestroy() {
    Unmute(); // the scene went while the advert was on screen
    // A later session's Awake may have taken over current, so only its own entry is cleared.
    if (current.Get() == this) current = nullptr;
}

void HouseAdSession::Unmute() {
    if (!muted_) return;
    muted_ = false;
    Engine::AudioListener::SetVolume(savedVolume_);
}

} // namespace Ad

#pragma once
// A house advert on screen: counts down in game time, reports the earned reward once when a rewarded advert's
// count-down ends, lets the player close it (a rewarded one at any time, forfeiting the reward before the end;
// an interstitial after its skip delay), and mutes the sound from its start until it closes. Its object is
// destroyed at the close. The screen that shows it (content/HouseAdScreen) reads its state every frame.
#include <memory>

#include "engine/core/Component.h"
#include "services/ads/AdProvider.h"
#include "services/ads/HouseAdCreative.h"

namespace Ad {

class HouseAdSession final : public Engine::Component {
public:
    HouseAdCreative advert;
    AdFormat format = AdFormat::Rewarded;
    std::weak_ptr<AdEvents> events; // the advert's handlers; gone when its slot was destroyed

    static HouseAdSession* Current(); // the advert on screen, if any

    float Elapsed() const { return elapsed_; }
    int RemainingSeconds() const; // whole seconds left, rounded up; 0 at the end
    float Progress() const;       // 0..1 of the length
    bool Finished() const { return elapsed_ >= static_cast<float>(advert.seconds); }
    bool CanClose() const;
    bool RewardGranted() const { return rewardGranted_; }
    void Close(); // the player's close; ignored while CanClose() is false

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Unmute();

    float elapsed_ = 0;
    bool rewardGranted_ = false;
    bool closed_ = false;
    bool muted_ = false;
    float savedVolume_ = 1;
};

} // namespace Ad

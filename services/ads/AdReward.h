#pragma once
// One rewarded-video slot: its advert is created and loaded at Initialize, shown on request once loaded, and
// re-created after every close, ready for the next request. Owned by AdRewardManager. Main thread only.
//
// States: idle (loading or loaded) -> pending (RewardStart permitted by the rules) -> showing (loaded, next
// AdRewardUpdate) -> closed -> a fresh advert loading -> idle. A second RewardStart while pending replaces
// the callbacks.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/AdId.h"
#include "services/ads/AdProvider.h"

class AdReward {
public:
    Ad::AdId _appId;
    bool isTest = false;
    int spot = 0; // the rule spot of the house-advert rules this slot obeys

    std::function<void()> adRewardAction; // the player earned the reward
    std::function<void()> adStartAction;  // just before the video is shown
    std::function<void()> adCloseAction;  // the video closed, rewarded or not
    std::function<void()> adFailureAction; // no video: refused by the rules, not loaded, not shown
    bool showStart = false;                // a show is pending

    void Initialize(); // a new advert for the unit, loading
    void AdRewardUpdate();
    void Show();
    // Asks for a video. Refused by the rules (GetAdType(spot) is -1): logged, and only failure runs.
    void RewardStart(std::function<void()> reward, std::function<void()> start, std::function<void()> close,
                     std::function<void()> failure = nullptr);

    // What this slot's requests came to since it was made (the headless dump shows them).
    struct Outcomes {
        int rewards = 0, closes = 0, failures = 0;
    };
    const Outcomes& GetOutcomes() const { return outcomes_; }

    bool IsLoaded() const { return ad_ && ad_->IsLoaded(); }
    bool LoadFailed() const { return loadFailed_; }
    std::string UnitId() const;

private:
    void Fail();

    std::unique_ptr<Ad::PlatformAd> ad_;
    bool loadFailed_ = false;
    bool showing_ = false;
    Outcomes outcomes_;
};

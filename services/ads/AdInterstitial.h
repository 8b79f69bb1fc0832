#pragma once
// The interstitial video of the Game scene, shown at fixed moments no more often than the interval the server
// sets (AdInterstitialWaitSecond, seconds of real time since the last one closed). Main thread only.
//
// States: loading -> loaded -> shown -> closed -> destroyed, re-created and loading.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "services/ads/AdId.h"
#include "services/ads/AdProvider.h"

class AdInterstitial final : public Engine::Component {
public:
    Ad::AdId _appId;
    bool isTest = false;
    int spot = 1; // the rule spot of the house-advert rules
    std::function<void()> adStartAction;
    std::function<void()> adCloseAction;
    float timeCheck = 0; // real seconds since the last interstitial closed (or since the scene started)

    void Start() override { Initialize(); }
    void Update() override;
    void OnDestroy() override { DestroyInterstitial(); }

    void Initialize(); // a new advert for the unit, loading
    // Shows an interstitial when the rules permit one at 'spot' and the interval has passed; 'close' runs when it
    // closes. When none is due, or one is due but not loaded (its load failed or is still running), 'close'
    // runs at once, so the caller always goes on. 'failuer' is accepted and never used.
    void ShowInterstitial(std::function<void()> close, std::function<void()> failuer);
    void DestroyInterstitial();

    bool IsLoaded() const { return ad_ && ad_->IsLoaded(); }
    std::string UnitId() const;
    int ShownCount() const { return shown_; } // interstitials shown since the scene started


private:
    std::unique_ptr<Ad::PlatformAd> ad_;
    bool loadFailed_ = false;
    int shown_ = 0;
};

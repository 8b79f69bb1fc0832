#pragma once
// The advert provider of tests and headless runs: every step answers at the next main-thread drain, with no
// network and nothing on screen. Each step can be told to fail, so the callers' failure paths can be driven:
// "--ads fail" is this provider with failLoad set.
//
// A shown rewarded advert reports opening, the earned reward (unless skipReward) and closed, in that order; an
// interstitial reports opening and closed.
#include "services/ads/AdProvider.h"

namespace Ad {

class InstantAdProvider final : public AdProvider {
public:
    struct Options {
        bool failLoad = false;   // every load reports failedToLoad
        bool failShow = false;   // every show reports failedToShow
        bool skipReward = false; // a rewarded advert closes without the earned reward (the player left early)
    };

    InstantAdProvider() = default;
    explicit InstantAdProvider(Options options) : options_(options) {}

    std::string_view Name() const override { return options_.failLoad ? "fail" : "instant"; }
    void Initialize(std::function<void()> onInitialized) override;
    std::unique_ptr<PlatformAd> Create(AdFormat format, const std::string& unitId) override;
    std::string TestUnitId(AdFormat format) const override;

    Options& GetOptions() { return options_; } // read at each step, so a test may change it between steps
    int LoadCount() const { return loads_; }
    int ShowCount() const { return shows_; }

private:
    friend class InstantAd;
    Options options_;
    int loads_ = 0;
    int shows_ = 0;
};

} // namespace Ad

/*
 * Plays an advert's whole life without showing anything, by answering Load and Show with the
 * handler calls a real advert would cause. The provider holds the options and the counters, and
 * the adverts it creates read and update them directly. Outcomes go through AdProvider::Deliver,
 * so callers get them the same way as from other providers.
 */
#include "services/ads/InstantAdProvider.h"

#include "engine/routine/MainThread.h"

namespace Ad {

class InstantAd final : public PlatformAd {
public:
    InstantAd(InstantAdProvider& provider, AdFormat format) : provider_(provider), format_(format) {}

    void Load() override {
        ++provider_.loads_;
        loaded_ = false;
        // Read now and captured, so changing the option after this call affects the next load and
        // not the one under way.
        const bool fail = provider_.options_.failLoad;
        Deliver([this, fail](AdEvents& e) {
            if (fail) {
                if (e.failedToLoad) e.failedToLoad("No fill (instant provider told to fail)");
                return;
            }
            // Set inside the delivery and before the handler, so IsLoaded() stays false until the
            // answer arrives and a loaded handler can call Show at once.
            loaded_ = true;
            if (e.loaded) e.loaded();
        });
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        ++provider_.shows_;
        if (!loaded_ || provider_.options_.failShow) {
            Deliver([](AdEvents& e) {
                if (e.failedToShow) e.failedToShow("The advert is not ready to be shown");
            });
            return;
        }
        // One load pays for one show: a second Show without another Load ends in failedToShow.
        loaded_ = false;
        // Worked out before the delivery, so the handler below needs no member of an advert that
        // may be destroyed midway.
        const bool reward = format_ == AdFormat::Rewarded && !provider_.options_.skipReward;
        Deliver([reward](AdEvents& e) {
            // Each handler may destroy this advert (a closed handler re-creates its slot's advert): take copies.
            const auto opening = e.opening, earned = e.userEarnedReward, closed = e.closed;
            if (opening) opening();
            if (reward && earned) earned();
            if (closed) closed();
        });
    }

private:
    void Deliver(std::function<void(AdEvents&)> handler) { AdProvider::Deliver(Events(), std::move(handler)); }

    // A plain reference, so the provider must outlive every advert it made.
    InstantAdProvider& provider_;
    AdFormat format_;
    bool loaded_ = false;
};

void InstantAdProvider::Initialize(std::function<void()> onInitialized) {
    Engine::MainThread::Post([callback = std::move(onInitialized)] {
        if (callback) callback();
    });
}

std::unique_ptr<PlatformAd> InstantAdProvider::Create(AdFormat format, const std::string&) {
    return std::make_unique<InstantAd>(*this, format);
}

std::string InstantAdProvider::TestUnitId(AdFormat format) const {
    return format == AdFormat::Rewarded ? "instant-test-rewarded" : "instant-test-interstitial";
}

} // namespace Ad

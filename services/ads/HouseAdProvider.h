#pragma once
// Our own advert provider, the game's default: adverts come from the game server's house-advert inventory
// (GetHouseAdList on the server base address) and are shown inside the game as a full-screen HouseAdSession.
//
// Load fetches the inventory over the network; no network, a time-out, a server error and an empty or
// malformed inventory all end in failedToLoad with the reason. Show puts one advert of the inventory on
// screen (opening), then userEarnedReward when a rewarded advert's count-down ends, and closed when the
// player closes it.
#include <functional>
#include <string>

#include "services/ads/AdProvider.h"

namespace Ad {

class HouseAdSession;

class HouseAdProvider final : public AdProvider {
public:
    static constexpr int LoadTimeout = 10; // seconds

    // baseUrl: the server base address, read when each advert loads (empty: Url::WebAPI()).
    explicit HouseAdProvider(std::string baseUrl = {}) : baseUrl_(std::move(baseUrl)) {}

    std::string_view Name() const override { return "house"; }
    void Initialize(std::function<void()> onInitialized) override;
    std::unique_ptr<PlatformAd> Create(AdFormat format, const std::string& unitId) override;
    std::string TestUnitId(AdFormat format) const override;

    // Builds the advert's screen under the session's object (set by the content; without one the advert runs
    // with nothing drawn).
    using ScreenBuilder = std::function<void(HouseAdSession&)>;
    static void SetScreenBuilder(ScreenBuilder builder);
    static const ScreenBuilder& GetScreenBuilder();

    std::string InventoryUrl() const;

private:
    std::string baseUrl_;
};

// "instant", "house" or "fail" (the instant provider with every load failing); null for any other name.
std::unique_ptr<AdProvider> MakeProvider(std::string_view name);

} // namespace Ad

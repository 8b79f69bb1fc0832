#pragma once
// The configuration asset "AdId": the advert unit ids of the rewarded slots (in reward-id order) and of the
// interstitial, read from assets/config/AdId.json beside the Url asset. A missing or malformed asset is logged
// once and yields empty ids (every advert then loads as the provider's default unit).
#include <string_view>
#include <vector>

#include "services/ads/AdId.h"

namespace Ad {

struct AdIdConfig {
    std::vector<AdId> rewarded;
    AdId interstitial;

    static const AdIdConfig& Instance(); // loaded on first use; main thread only
    // {"rewarded": [{"android", "iOS"}...], "interstitial": {"android", "iOS"}}; throws std::runtime_error.
    static AdIdConfig FromJson(std::string_view json);
};

} // namespace Ad

#pragma once
// The advert unit identifiers of one advert, one per store platform. Values are deployment settings
// (assets/config/AdId.json), never written in code.
#include <string>

namespace Ad {

struct AdId {
    std::string android;
    std::string iOS;

    const std::string& Id() const { return android; } // every build of this game runs as the Android client
};

} // namespace Ad

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::General {

// One advert parameter.
struct AdParameterMstMpo {
    int id = 0; // 1 = seconds between interstitials, 2 = diamonds per diamond video, 3 = seconds between diamond videos
    int value = 0;
    Text sub_value; // not read by the game

    static constexpr std::string_view kName = "AdParameterMstMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 3> kKeys{"id", "value", "sub_value"};
    static constexpr auto Members() {
        return std::tuple{&AdParameterMstMpo::id, &AdParameterMstMpo::value, &AdParameterMstMpo::sub_value};
    }
    bool operator==(const AdParameterMstMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::General

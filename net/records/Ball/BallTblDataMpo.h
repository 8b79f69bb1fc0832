#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Ball {

// A ball the user owns.
struct BallTblDataMpo {
    int ball_id = 0;

    static constexpr std::string_view kName = "BallTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"ball_id"};
    static constexpr auto Members() { return std::tuple{&BallTblDataMpo::ball_id}; }
    bool operator==(const BallTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Ball

#pragma once

#include "net/records/Ball/BallMstDataMpo.h"
#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Ball {

// Answer of GetBallMst.
struct BallMstListMpo {
    MpoList<BallMstDataMpo> ballMstDataList;

    static constexpr std::string_view kName = "BallMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"ballMstDataList"};
    static constexpr auto Members() { return std::tuple{&BallMstListMpo::ballMstDataList}; }
    bool operator==(const BallMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Ball

#pragma once

#include "net/records/Ball/BallTblDataMpo.h"
#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Ball {

// Answer of GetBallTbl and InsertBallTbl.
struct BallTblListMpo {
    MpoList<BallTblDataMpo> ballTblDataList;

    static constexpr std::string_view kName = "BallTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"ballTblDataList"};
    static constexpr auto Members() { return std::tuple{&BallTblListMpo::ballTblDataList}; }
    bool operator==(const BallTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Ball

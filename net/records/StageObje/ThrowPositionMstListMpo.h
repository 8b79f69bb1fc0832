#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/ThrowPositionMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetThrowPositionMst.
struct ThrowPositionMstListMpo {
    MpoList<ThrowPositionMstDataMpo> throwPositionMstDataMpoList;

    static constexpr std::string_view kName = "ThrowPositionMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"throwPositionMstDataMpoList"};
    static constexpr auto Members() { return std::tuple{&ThrowPositionMstListMpo::throwPositionMstDataMpoList}; }
    bool operator==(const ThrowPositionMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/ThrowPositionTblDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of InsertThrowPosition, UpdateThrowPosition, UpdateAllThrowPosition and DebugAllCupThrowPositionRelease.
struct ThrowPositionTblListMpo {
    MpoList<ThrowPositionTblDataMpo> throwPositionTblDataMpoList;

    static constexpr std::string_view kName = "ThrowPositionTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"throwPositionTblDataMpoList"};
    static constexpr auto Members() { return std::tuple{&ThrowPositionTblListMpo::throwPositionTblDataMpoList}; }
    bool operator==(const ThrowPositionTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/CupMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetCupMst.
struct CupMstListMpo {
    MpoList<CupMstDataMpo> cupMstDataMpoList;

    static constexpr std::string_view kName = "CupMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"cupMstDataMpoList"};
    static constexpr auto Members() { return std::tuple{&CupMstListMpo::cupMstDataMpoList}; }
    bool operator==(const CupMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/CupTblDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetCupTbl, InsertCupTbl and UpdateCupTbl.
struct CupTblListMpo {
    MpoList<CupTblDataMpo> cupTblDataList;

    static constexpr std::string_view kName = "CupTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"cupTblDataList"};
    static constexpr auto Members() { return std::tuple{&CupTblListMpo::cupTblDataList}; }
    bool operator==(const CupTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

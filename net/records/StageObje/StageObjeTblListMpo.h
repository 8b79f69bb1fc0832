#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/StageObjeTblDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetStageObjeTbl and InsertStageObjeTbl.
struct StageObjeTblListMpo {
    MpoList<StageObjeTblDataMpo> stageObjeTblDataMpoList;

    static constexpr std::string_view kName = "StageObjeTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"stageObjeTblDataMpoList"};
    static constexpr auto Members() { return std::tuple{&StageObjeTblListMpo::stageObjeTblDataMpoList}; }
    bool operator==(const StageObjeTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

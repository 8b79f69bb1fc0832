#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/StageObjeMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetStageObjeMst.
struct StageObjeMstListMpo {
    MpoList<StageObjeMstDataMpo> stageObjeMstDataMpo;

    static constexpr std::string_view kName = "StageObjeMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"stageObjeMstDataMpo"};
    static constexpr auto Members() { return std::tuple{&StageObjeMstListMpo::stageObjeMstDataMpo}; }
    bool operator==(const StageObjeMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/Mission/MissionTblDataMpo.h"
#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Mission {

// Answer of InsertClearMission.
struct MissionTblListMpo {
    MpoList<MissionTblDataMpo> missionDataList;

    static constexpr std::string_view kName = "MissionTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"missionDataList"};
    static constexpr auto Members() { return std::tuple{&MissionTblListMpo::missionDataList}; }
    bool operator==(const MissionTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Mission

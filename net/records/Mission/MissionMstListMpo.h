#pragma once

#include "net/records/Mission/MissionMstDataMpo.h"
#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Mission {

// Answer of GetMission.
struct MissionMstListMpo {
    MpoList<MissionMstDataMpo> missionDataList;

    static constexpr std::string_view kName = "MissionMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"missionDataList"};
    static constexpr auto Members() { return std::tuple{&MissionMstListMpo::missionDataList}; }
    bool operator==(const MissionMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Mission

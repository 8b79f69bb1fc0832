#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Mission {

// A mission the user cleared.
struct MissionTblDataMpo {
    int mission_id = 0;

    static constexpr std::string_view kName = "MissionTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"mission_id"};
    static constexpr auto Members() { return std::tuple{&MissionTblDataMpo::mission_id}; }
    bool operator==(const MissionTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Mission

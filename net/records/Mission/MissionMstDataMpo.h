#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Mission {

// Master row of a mission.
struct MissionMstDataMpo {
    int id = 0;
    int type = 0; // mission type
    int clear_value = 0;
    int sub_value = 0;
    int reward = 0;
    Text name;
    Text des;

    static constexpr std::string_view kName = "MissionMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 7> kKeys{"id",     "type", "clear_value", "sub_value",
                                                           "reward", "name", "des"};
    static constexpr auto Members() {
        return std::tuple{&MissionMstDataMpo::id,        &MissionMstDataMpo::type,   &MissionMstDataMpo::clear_value,
                          &MissionMstDataMpo::sub_value, &MissionMstDataMpo::reward, &MissionMstDataMpo::name,
                          &MissionMstDataMpo::des};
    }
    bool operator==(const MissionMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Mission

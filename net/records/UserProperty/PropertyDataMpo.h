#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::UserProperty {

// Answer of GetUserPropertyData, UpdateUserPropertyData and AdDiamondGet; also nested in UserDataMpo.
struct PropertyDataMpo {
    Text game_point;            // decimal text of a double; absent is not "0"
    int diamond = 0;            // diamond balance
    int memory_point = 0;       // memory point balance
    int video_skip_ticket = 0;  // video-skip tickets held
    int time_ticket_short = 0;  // short time tickets held
    int time_ticket_midium = 0; // medium time tickets held
    int time_ticket_long = 0;   // long time tickets held
    int debug = 0;              // 1 marks a debug account

    static constexpr std::string_view kName = "PropertyDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 8> kKeys{
        "game_point",         "diamond",          "memory_point", "video_skip_ticket", "time_ticket_short",
        "time_ticket_midium", "time_ticket_long", "debug"};
    static constexpr auto Members() {
        return std::tuple{&PropertyDataMpo::game_point,        &PropertyDataMpo::diamond,
                          &PropertyDataMpo::memory_point,      &PropertyDataMpo::video_skip_ticket,
                          &PropertyDataMpo::time_ticket_short, &PropertyDataMpo::time_ticket_midium,
                          &PropertyDataMpo::time_ticket_long,  &PropertyDataMpo::debug};
    }
    bool operator==(const PropertyDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::UserProperty

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::User {

// Answer of GetUserTimeData and UpdateUserTimeData.
struct UserTimeDataMpo {
    Instant game_out_datetime;          // when the user last left the game
    Instant use_air_flow_datetime;      // last use of the air flow
    Instant use_boost_datetime;         // last use of the boost
    Instant now_datetime;               // the server's current time
    Instant insert_datetime;            // registration time
    Instant point_get_video_datetime;   // last point reward video
    Instant diamond_get_video_datetime; // last diamond reward video

    static constexpr std::string_view kName = "UserTimeDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 7> kKeys{
        "game_out_datetime", "use_air_flow_datetime",    "use_boost_datetime",        "now_datetime",
        "insert_datetime",   "point_get_video_datetime", "diamond_get_video_datetime"};
    static constexpr auto Members() {
        return std::tuple{&UserTimeDataMpo::game_out_datetime,         &UserTimeDataMpo::use_air_flow_datetime,
                          &UserTimeDataMpo::use_boost_datetime,        &UserTimeDataMpo::now_datetime,
                          &UserTimeDataMpo::insert_datetime,           &UserTimeDataMpo::point_get_video_datetime,
                          &UserTimeDataMpo::diamond_get_video_datetime};
    }
    bool operator==(const UserTimeDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::User

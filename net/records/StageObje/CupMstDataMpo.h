#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Master row of a cup.
struct CupMstDataMpo {
    int id = 0;                // cup id, from 1
    int level_point_rate = 0;  // percent
    int price = 0;             // memory points to release the cup
    int level_up_use_rate = 0; // percent
    Text name;
    int level_limit = 0;
    int auto_point_time = 0;
    Text base_point; // decimal text of a double
    Text room_name;

    static constexpr std::string_view kName = "CupMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 9> kKeys{
        "id",          "level_point_rate", "price",      "level_up_use_rate", "name",
        "level_limit", "auto_point_time",  "base_point", "room_name"};
    static constexpr auto Members() {
        return std::tuple{&CupMstDataMpo::id,
                          &CupMstDataMpo::level_point_rate,
                          &CupMstDataMpo::price,
                          &CupMstDataMpo::level_up_use_rate,
                          &CupMstDataMpo::name,
                          &CupMstDataMpo::level_limit,
                          &CupMstDataMpo::auto_point_time,
                          &CupMstDataMpo::base_point,
                          &CupMstDataMpo::room_name};
    }
    bool operator==(const CupMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

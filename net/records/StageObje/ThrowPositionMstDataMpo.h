#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Master row of a throw position.
struct ThrowPositionMstDataMpo {
    int id = 0;
    int cup_id = 0;
    int position_id = 0;
    int evaluation_score = 0;
    int unlock_level = 0;
    Text position_name;

    static constexpr std::string_view kName = "ThrowPositionMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 6> kKeys{
        "id", "cup_id", "position_id", "evaluation_score", "unlock_level", "position_name"};
    static constexpr auto Members() {
        return std::tuple{&ThrowPositionMstDataMpo::id,           &ThrowPositionMstDataMpo::cup_id,
                          &ThrowPositionMstDataMpo::position_id,  &ThrowPositionMstDataMpo::evaluation_score,
                          &ThrowPositionMstDataMpo::unlock_level, &ThrowPositionMstDataMpo::position_name};
    }
    bool operator==(const ThrowPositionMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Master row of a stage object.
struct StageObjeMstDataMpo {
    int id = 0;
    int cup_id = 0;
    int price = 0;
    Text name;

    static constexpr std::string_view kName = "StageObjeMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 4> kKeys{"id", "cup_id", "price", "name"};
    static constexpr auto Members() {
        return std::tuple{&StageObjeMstDataMpo::id, &StageObjeMstDataMpo::cup_id, &StageObjeMstDataMpo::price,
                          &StageObjeMstDataMpo::name};
    }
    bool operator==(const StageObjeMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

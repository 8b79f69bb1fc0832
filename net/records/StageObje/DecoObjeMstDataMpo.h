#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Master row of a decoration.
struct DecoObjeMstDataMpo {
    int id = 0;
    int cup_id = 0;
    int price = 0;
    Text name;

    static constexpr std::string_view kName = "DecoObjeMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 4> kKeys{"id", "cup_id", "price", "name"};
    static constexpr auto Members() {
        return std::tuple{&DecoObjeMstDataMpo::id, &DecoObjeMstDataMpo::cup_id, &DecoObjeMstDataMpo::price,
                          &DecoObjeMstDataMpo::name};
    }
    bool operator==(const DecoObjeMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

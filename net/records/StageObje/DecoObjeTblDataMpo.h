#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// A decoration the user owns.
struct DecoObjeTblDataMpo {
    int id = 0; // decoration id

    static constexpr std::string_view kName = "DecoObjeTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"id"};
    static constexpr auto Members() { return std::tuple{&DecoObjeTblDataMpo::id}; }
    bool operator==(const DecoObjeTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// A stage object the user bought.
struct StageObjeTblDataMpo {
    int id = 0; // stage object id

    static constexpr std::string_view kName = "StageObjeTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"id"};
    static constexpr auto Members() { return std::tuple{&StageObjeTblDataMpo::id}; }
    bool operator==(const StageObjeTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

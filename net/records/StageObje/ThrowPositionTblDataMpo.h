#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// A throw position of the user.
struct ThrowPositionTblDataMpo {
    int id = 0;     // throw position id
    Text best_rate; // decimal text of a float

    static constexpr std::string_view kName = "ThrowPositionTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 2> kKeys{"id", "best_rate"};
    static constexpr auto Members() {
        return std::tuple{&ThrowPositionTblDataMpo::id, &ThrowPositionTblDataMpo::best_rate};
    }
    bool operator==(const ThrowPositionTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// A released cup of the user.
struct CupTblDataMpo {
    int cup_id = 0;
    int level = 0;

    static constexpr std::string_view kName = "CupTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 2> kKeys{"cup_id", "level"};
    static constexpr auto Members() { return std::tuple{&CupTblDataMpo::cup_id, &CupTblDataMpo::level}; }
    bool operator==(const CupTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

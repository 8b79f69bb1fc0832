#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::UserProperty {

// Answer of MemoryPointCheck.
struct PointJudgeMpo {
    int isPointUseable = 0; // 1 when the memory points suffice

    static constexpr std::string_view kName = "PointJudgeMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"isPointUseable"};
    static constexpr auto Members() { return std::tuple{&PointJudgeMpo::isPointUseable}; }
    bool operator==(const PointJudgeMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::UserProperty

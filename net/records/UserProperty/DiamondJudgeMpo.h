#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::UserProperty {

// Answer of DiamondUseCheck.
struct DiamondJudgeMpo {
    int diamond = 0; // balance after the check
    int success = 0; // 1 = the diamonds were available and spent

    static constexpr std::string_view kName = "DiamondJudgeMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 2> kKeys{"diamond", "success"};
    static constexpr auto Members() { return std::tuple{&DiamondJudgeMpo::diamond, &DiamondJudgeMpo::success}; }
    bool operator==(const DiamondJudgeMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::UserProperty

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::History {

// Answer of every history function.
struct HistorySendCheckMpo {
    int sendSuccess = 0; // 1 = recorded

    static constexpr std::string_view kName = "HistorySendCheckMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"sendSuccess"};
    static constexpr auto Members() { return std::tuple{&HistorySendCheckMpo::sendSuccess}; }
    bool operator==(const HistorySendCheckMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::History

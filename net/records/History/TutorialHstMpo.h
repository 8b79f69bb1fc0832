#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::History {

// Part of the protocol; no function of the game answers with it.
struct TutorialHstMpo {
    Text generate_id;

    static constexpr std::string_view kName = "TutorialHstMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"generate_id"};
    static constexpr auto Members() { return std::tuple{&TutorialHstMpo::generate_id}; }
    bool operator==(const TutorialHstMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::History

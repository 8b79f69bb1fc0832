#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::UserProperty {

// Answer of TimeTicketUpdate; counts after the change.
struct TimeTicketMpo {
    int time_ticket_short = 0;
    int time_ticket_midium = 0;
    int time_ticket_long = 0;
    int success = 0; // 1 = done

    static constexpr std::string_view kName = "TimeTicketMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 4> kKeys{"time_ticket_short", "time_ticket_midium",
                                                           "time_ticket_long", "success"};
    static constexpr auto Members() {
        return std::tuple{&TimeTicketMpo::time_ticket_short, &TimeTicketMpo::time_ticket_midium,
                          &TimeTicketMpo::time_ticket_long, &TimeTicketMpo::success};
    }
    bool operator==(const TimeTicketMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::UserProperty

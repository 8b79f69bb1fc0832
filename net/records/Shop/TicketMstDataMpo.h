#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Shop {

// Master row of a shop ticket.
struct TicketMstDataMpo {
    int ticket_id = 0;
    int ticket_type = 0; // 1 = time ticket, 2 = video-skip ticket
    int value = 0;       // seconds of a time ticket, or number of video-skip tickets
    int price = 0;       // diamonds

    static constexpr std::string_view kName = "TicketMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 4> kKeys{"ticket_id", "ticket_type", "value", "price"};
    static constexpr auto Members() {
        return std::tuple{&TicketMstDataMpo::ticket_id, &TicketMstDataMpo::ticket_type, &TicketMstDataMpo::value,
                          &TicketMstDataMpo::price};
    }
    bool operator==(const TicketMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Shop

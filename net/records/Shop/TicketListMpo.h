#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/Shop/TicketMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::Shop {

// Answer of GetTicketMst.
struct TicketListMpo {
    MpoList<TicketMstDataMpo> ticketDataList;

    static constexpr std::string_view kName = "TicketListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"ticketDataList"};
    static constexpr auto Members() { return std::tuple{&TicketListMpo::ticketDataList}; }
    bool operator==(const TicketListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Shop

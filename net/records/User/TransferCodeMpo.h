#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::User {

// Answer of IssueTransferCode: the code that moves the account to another device, shown to the player once.
struct TransferCodeMpo {
    Text transfer_code;      // 12 characters, shown in groups of four ("K7QM-2XPD-9RTA")
    Text player_number;      // the account's public number, entered with the code on the new device
    Instant expire_datetime; // after it the code is refused

    static constexpr std::string_view kName = "TransferCodeMpo";
    static constexpr std::array<std::string_view, 3> kKeys{"transfer_code", "player_number", "expire_datetime"};
    static constexpr auto Members() {
        return std::tuple{&TransferCodeMpo::transfer_code, &TransferCodeMpo::player_number,
                          &TransferCodeMpo::expire_datetime};
    }
    bool operator==(const TransferCodeMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::User

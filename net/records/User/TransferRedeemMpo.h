#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::User {

// Answer of RedeemTransferCode: the account now answers to the id the redeeming device chose (and sent only the
// hash of); the old device's identifier no longer works.
struct TransferRedeemMpo {
    Text player_number; // unchanged by the move

    static constexpr std::string_view kName = "TransferRedeemMpo";
    static constexpr std::array<std::string_view, 1> kKeys{"player_number"};
    static constexpr auto Members() { return std::tuple{&TransferRedeemMpo::player_number}; }
    bool operator==(const TransferRedeemMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::User

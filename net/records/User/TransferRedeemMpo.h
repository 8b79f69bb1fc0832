#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::User {

// Answer of RedeemTransferCode: the account's new identifier, which only the redeeming device holds; the old
// device's identifier no longer works.
struct TransferRedeemMpo {
    Text generate_id;   // every later call of this device sends it
    Text player_number; // unchanged by the move

    static constexpr std::string_view kName = "TransferRedeemMpo";
    static constexpr std::array<std::string_view, 2> kKeys{"generate_id", "player_number"};
    static constexpr auto Members() {
        return std::tuple{&TransferRedeemMpo::generate_id, &TransferRedeemMpo::player_number};
    }
    bool operator==(const TransferRedeemMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::User

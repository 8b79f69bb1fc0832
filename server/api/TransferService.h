#pragma once
// Moving an account to another device.
//
// "User/IssueTransferCode" (form: generate_id) draws a new code for the account from the operating system's
// source and answers it once (TransferCodeMpo); the store keeps only its hash, with an expiry kTransferCodeLifetime
// ahead. Issuing again replaces the account's earlier code.
//
// "User/RedeemTransferCode" (form: player_number, transfer_code, id_hash) moves the account of the player number
// to the asking device. The device chose the account's new id itself and stored it before asking; it sends only
// the id's hash (Sha256::AccountIdHash), which becomes the account's, so the id never crosses the network and a
// lost answer loses nothing. The code is then used up and the old id is refused from then on with 410 "this
// account moved to another device". The same code with the same id hash again is answered as success again
// (even past the code's expiry) and changes nothing; with another id hash it is refused. Every refusal changes
// nothing: 403 for a number and code that do not match an unexpired, unused code, 409 for an id hash that is
// another account's, 429 past the limits of the asking address and of the player number (a guesser spread over
// many addresses still meets the second). The code is compared by its hash, in constant time.
#include <chrono>
#include <string>
#include <string_view>

#include "server/api/ServerContext.h"

namespace TosswayServer {

class TransferService {
public:
    static constexpr std::chrono::hours kTransferCodeLifetime{24};
    static constexpr std::size_t kCodeLength = 12; // from a 32-letter alphabet: 60 random bits

    static void Routes(HttpListener& listener, ServerContext& context);

    // A fresh code from the random source (as AccountRegistry draws ids), without separators.
    static std::string NewCode(const AccountRegistry::RandomSource& random);
    // The code as the player may type it: case, spaces and dashes do not matter, and the letters that look like
    // digits (O, I, L) read as them. Empty when it is not a code.
    static std::string Normalise(std::string_view typed);
    static std::string Format(std::string_view code); // "K7QM-2XPD-9RTA"
    // What the store keeps: bound to the account, so one account's code hash says nothing about another's.
    static std::string HashOf(std::int64_t userId, std::string_view normalisedCode);
    static bool SameDigest(std::string_view a, std::string_view b); // in time independent of where they differ
    static bool IsIdHash(std::string_view text);                    // 64 lower-case hex characters
};

} // namespace TosswayServer

#pragma once
// The public player number: what a player may show support, in a mail or on a screen, in place of the
// account id (which is the account's only credential and must never leave the device). It is derived from the
// account's row number by a fixed bijection of 0..10^10−1, so numbers do not count the players, plus a check
// digit (Luhn) that catches a mistyped digit: 11 digits, shown "1234 5678 901".
//
// "User/GetPlayerNumber" (form: generate_id) answers the number as a MessagePack text. The operator tool
// `tossway-server --db sqlite:PATH --find-player NUMBER` answers the account's public facts for a number: from the
// database file while no server holds it, else through the running server's admin address (--admin); on
// PostgreSQL from the database, whatever runs.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "server/api/ServerContext.h"

namespace TosswayServer {

class PlayerNumber {
public:
    static std::string FromUserId(std::int64_t userId); // the 11 digits, without spaces
    static std::string Format(std::string_view digits);  // "1234 5678 901"
    // The account row of a number (spaces and dashes allowed); nullopt when malformed or the check digit fails.
    static std::optional<std::int64_t> ToUserId(std::string_view number);

    static void Routes(HttpListener& listener, ServerContext& context);

    // Writes the public facts of the number's account as one JSON object to 'out' (never the id or its hash);
    // 0 when found, 1 when there is no such account, 2 for a malformed number or an unreadable database.
    static int FindPlayer(const std::string& databasePath, std::string_view number, std::ostream& out,
                          std::ostream& err);
    // The same from a store that may be in use by a running server (the admin address's /find-player, or a
    // PostgreSQL database). Throws what the store throws.
    static int FindPlayer(Store& store, std::string_view number, std::ostream& out, std::ostream& err);
};

} // namespace TosswayServer

#pragma once
// The player's public number (the server's "User/GetPlayerNumber"): shown in the settings screen and written
// into support mails in place of the account id, which never leaves the device. The last number fetched is
// kept in the device store, so it shows offline too.
#include <string>
#include <string_view>

#include "engine/routine/Task.h"

class PlayerNumberClient {
public:
    static constexpr const char* StoreKey = "PlayerNumberSave"; // the 11 digits; empty before the first fetch

    static std::string Stored();                         // "1234 5678 901", or empty
    static std::string Format(std::string_view digits);  // 11 digits grouped 4-4-3
    // Asks the server (with the stored account id), keeps and returns the formatted number. Fails with the
    // transport's error, or when the answer is not 11 digits (nothing is stored then).
    static Engine::Task<std::string> Fetch();
    static std::string Parse(std::string_view messagePackAnswer); // the digits, or empty when malformed
};

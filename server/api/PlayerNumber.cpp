/*
 * Turns an account's row number into the public player number and back, and looks up an account's
 * facts by that number. FromUserId scrambles the row number with a multiplication and an offset
 * modulo 10^10 and appends a Luhn digit; ToUserId checks that digit and undoes the steps in
 * reverse. Both FindPlayer overloads decode the number first, then share one query and FactsJson;
 * they differ in whether they open the SQLite file themselves or ask a Store.
 */
#include "server/api/PlayerNumber.h"

#include <sqlite3.h>

#include <ctime>
#include <nlohmann/json.hpp>

namespace TosswayServer {
namespace {

// Changing any of these constants changes the numbers players have already been given, and
// Multiplier and Inverse must stay a matching pair or ToUserId no longer undoes FromUserId.
constexpr std::int64_t Modulus = 10'000'000'000;    // ten digits before the check digit
constexpr std::int64_t Multiplier = 7'368'278'961;  // coprime with 10, so the map is a bijection
constexpr std::int64_t Inverse = 2'208'226'641;     // Multiplier × Inverse ≡ 1 (mod 10^10)
constexpr std::int64_t Offset = 4'821'093'657;

std::int64_t MulMod(std::int64_t a, std::int64_t b) {
    // Two factors below 10^10 can give a product near 10^20, beyond 64 bits, so it is formed in
    // 128 bits before the remainder is taken.
    return static_cast<std::int64_t>((static_cast<__int128>(a) * b) % Modulus);
}

int LuhnDigit(std::string_view digits) { // the digit that makes digits + it pass the Luhn check
    int sum = 0;
    // Doubling starts at the rightmost digit because the check digit will stand to its right.
    bool twice = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, twice = !twice) {
        int d = *it - '0';
        // Subtracting 9 equals adding the two digits of the doubled value: 8 becomes 16, then 7.
        if (twice && (d *= 2) > 9) d -= 9;
        sum += d;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

std::string MsgpackText(const std::string& s) { // fixstr: every number is 11 bytes
    // The low five bits of a fixstr header hold the length, so 11 bytes give 0xab; a text over 31
    // bytes would need another header.
    return std::string(1, static_cast<char>(0xa0 | s.size())) + s;
}

// Public facts only: never id_hash, never anything that could sign a request.
constexpr const char* kFactsSql = "SELECT language, app_ver, os, model, game_point, diamond, memory_point, insert_time, "
                                  "(SELECT COUNT(*) FROM user_cups c WHERE c.user_id = u.user_id) "
                                  "FROM users u WHERE user_id = ?";

// The columns of kFactsSql as text (NULL as empty).
std::string FactsJson(const std::string& number, const std::vector<std::string>& col) {
    // insert_time counts microseconds, while time_t takes seconds.
    const std::time_t inserted = static_cast<std::time_t>(std::stoll(col[7]) / 1'000'000);
    std::tm utc{};
    gmtime_r(&inserted, &utc);
    char registered[32];
    std::strftime(registered, sizeof registered, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // ordered_json prints the keys in this order. gamePoint stays a JSON string, while the
    // diamonds, memory points and cups become numbers.
    nlohmann::ordered_json facts = {
        {"playerNumber", number},      {"registered", registered},         {"language", col[0]},
        {"appVersion", col[1]},        {"os", col[2]},                     {"model", col[3]},
        {"gamePoint", col[4]},         {"diamond", std::stoi(col[5])},     {"memoryPoint", std::stoi(col[6])},
        {"cups", std::stoi(col[8])},
    };
    return facts.dump();
}

} // namespace

std::string PlayerNumber::FromUserId(std::int64_t userId) {
    // The double remainder brings a negative id into range too. Id 1 gives 7368278961 + 4821093657
    // = 12189372618, reduced to 2189372618; its check digit is 8, so the number is 21893726188.
    const std::int64_t mixed = (MulMod(((userId % Modulus) + Modulus) % Modulus, Multiplier) + Offset) % Modulus;
    std::string digits = std::to_string(mixed);
    // Small results are padded to ten digits, so the check digit is always the eleventh.
    digits.insert(0, 10 - digits.size(), '0');
    return digits + static_cast<char>('0' + LuhnDigit(digits));
}

std::string PlayerNumber::Format(std::string_view digits) {
    if (digits.size() != 11) return std::string(digits);
    return std::string(digits.substr(0, 4)) + " " + std::string(digits.substr(4, 4)) + " " +
           std::string(digits.substr(8));
}

std::optional<std::int64_t> PlayerNumber::ToUserId(std::string_view number) {
    std::string digits;
    for (char c : number) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ' ' && c != '-')
            return std::nullopt;
    }
    if (digits.size() != 11) return std::nullopt;
    const std::string_view body(digits.data(), 10);
    if (LuhnDigit(body) != digits[10] - '0') return std::nullopt;
    const std::int64_t mixed = std::stoll(std::string(body));
    // Modulus is added because mixed may be below Offset: 2189372618 - 4821093657 + 10^10 =
    // 7368278961, which times Inverse leaves 1.
    return MulMod((mixed - Offset + Modulus) % Modulus, Inverse);
}

void PlayerNumber::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("User", "GetPlayerNumber"), [&ctx](const Request& r) {
        return ctx.ReadUser(r, [](const UserState& s) {
            return ServerContext::ReplyEncoded(MsgpackText(FromUserId(s.userId)));
        });
    }, HttpListener::Runs::Quick);
}

int PlayerNumber::FindPlayer(const std::string& databasePath, std::string_view number, std::ostream& out,
                             std::ostream& err) {
    const auto userId = ToUserId(number);
    if (!userId) {
        err << "not a player number (11 digits with a valid check digit): '" << number << "'\n";
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        err << "cannot open " << databasePath << ": " << (db ? sqlite3_errmsg(db) : "out of memory") << "\n";
        // SQLite may hand out a handle even when opening fails, so it is closed here as well;
        // closing null does nothing.
        sqlite3_close(db);
        return 2;
    }
    const char* sql = kFactsSql;
    sqlite3_stmt* stmt = nullptr;
    int code = 1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        err << "cannot read " << databasePath << ": " << sqlite3_errmsg(db) << "\n";
        code = 2;
    } else {
        sqlite3_bind_int64(stmt, 1, *userId);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> columns;
            // The count and order of these nine columns must match kFactsSql and the indexes
            // FactsJson uses.
            for (int col = 0; col < 9; ++col) {
                const unsigned char* t = sqlite3_column_text(stmt, col);
                columns.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out << FactsJson(Format(FromUserId(*userId)), columns) << "\n";
            code = 0;
        } else {
            err << "no player " << Format(FromUserId(*userId)) << "\n";
        }
    }
    // The statement must go before the connection, which sqlite3_close would otherwise refuse to
    // close; finalizing null after a failed prepare is harmless.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return code;
}

int PlayerNumber::FindPlayer(Store& store, std::string_view number, std::ostream& out, std::ostream& err) {
    const auto userId = ToUserId(number);
    if (!userId) {
        err << "not a player number (11 digits with a valid check digit): '" << number << "'\n";
        return 2;
    }
    std::optional<std::vector<std::string>> columns;
    // columns stays empty unless a row arrives, which is how a missing account is told from one
    // with empty cells.
    store.ForEachRow(kFactsSql, {std::to_string(*userId)}, [&](const Row& row) {
        columns.emplace();
        for (const auto& cell : row) columns->push_back(cell.value_or(""));
    });
    if (!columns || columns->size() < 9) {
        err << "no player " << Format(FromUserId(*userId)) << "\n";
        return 1;
    }
    out << FactsJson(Format(FromUserId(*userId)), *columns) << "\n";
    return 0;
}

} // namespace TosswayServer

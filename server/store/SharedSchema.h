#pragma once
// The tables both stores define alike, written once with the words in which their SQL dialects differ. Each store's
// migrations (SqliteSchema, PostgresSchema) are built from these pieces, so the text of every migration stays
// exactly what that store has applied to its databases.
#include <string>

namespace TosswayServer {

struct SqlDialect {
    const char* createTable; // up to the table's name
    const char* createIndex; // up to the index's name
    const char* userKey;     // the users table's own key column
    const char* bigint;      // account ids and times (microseconds since the Unix epoch)
    const char* userRef;     // after the type of a column that names an account: its reference to users, if any
    const char* bytes;       // a binary column
};

// SQLite's first schema said IF NOT EXISTS, as its later migrations do; its rowid is the account's id.
inline constexpr SqlDialect kSqliteDialect{
    "CREATE TABLE IF NOT EXISTS ", "CREATE INDEX IF NOT EXISTS ", "INTEGER PRIMARY KEY", "INTEGER", "", "BLOB"};
inline constexpr SqlDialect kPostgresDialect{
    "CREATE TABLE ", "CREATE INDEX ",     "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY",
    "BIGINT",        " REFERENCES users", "BYTEA"};

namespace SharedSchema {

std::string Users(const SqlDialect& d);         // the account row: balances, tickets, time stamps
std::string KeptAnswers(const SqlDialect& d);   // answers kept under their Idempotency-Key
std::string TransferCodes(const SqlDialect& d); // an account's one transfer code, and the ids it had before it moved
inline constexpr const char* kRedeemedTransferCodes =
    "\nALTER TABLE transfer_codes ADD COLUMN redeemed_id_hash TEXT;\n";

// The columns of a new account's row, in the order of its fourteen parameters.
inline constexpr const char* kNewUserColumns =
    "id_hash, language, app_ver, os, model, game_point, diamond, memory_point, video_skip_ticket, time_ticket_short, "
    "time_ticket_midium, time_ticket_long, debug, insert_time";

} // namespace SharedSchema
} // namespace TosswayServer

#include "server/store/SqliteSchema.h"

#include <string>

#include "server/store/SharedSchema.h"

namespace TosswayServer {

// Times are microseconds since the Unix epoch. Migration 1 is the first schema as it shipped (its statements
// say IF NOT EXISTS, as they always did).
const std::vector<Migration>& SqliteMigrations() {
    // Migration n is the text at n - 1.
    static const std::vector<std::string> texts = {
        // 1: the first schema, as it shipped
        "\n" + SharedSchema::Users(kSqliteDialect) +
            R"sql(CREATE TABLE IF NOT EXISTS user_cups (user_id INTEGER NOT NULL, cup_id INTEGER NOT NULL, level INTEGER NOT NULL,
  PRIMARY KEY (user_id, cup_id));
CREATE TABLE IF NOT EXISTS user_stage_objes (user_id INTEGER NOT NULL, obje_id INTEGER NOT NULL, PRIMARY KEY (user_id, obje_id));
CREATE TABLE IF NOT EXISTS user_deco_objes (user_id INTEGER NOT NULL, obje_id INTEGER NOT NULL, PRIMARY KEY (user_id, obje_id));
CREATE TABLE IF NOT EXISTS user_throw_positions (user_id INTEGER NOT NULL, position_id INTEGER NOT NULL,
  best_rate REAL NOT NULL, PRIMARY KEY (user_id, position_id));
CREATE TABLE IF NOT EXISTS user_balls (user_id INTEGER NOT NULL, ball_id INTEGER NOT NULL, PRIMARY KEY (user_id, ball_id));
CREATE TABLE IF NOT EXISTS user_skills (user_id INTEGER NOT NULL, skill_id INTEGER NOT NULL, level INTEGER NOT NULL,
  PRIMARY KEY (user_id, skill_id));
CREATE TABLE IF NOT EXISTS user_missions (user_id INTEGER NOT NULL, mission_id INTEGER NOT NULL, PRIMARY KEY (user_id, mission_id));
CREATE TABLE IF NOT EXISTS diamond_history (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, before_value INTEGER NOT NULL,
  after_value INTEGER NOT NULL, add_value INTEGER NOT NULL, reason TEXT NOT NULL, item_id INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS client_history (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, kind TEXT NOT NULL,
  fields TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS install_referrer (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, referrer TEXT NOT NULL,
  click_datetime TEXT NOT NULL, install_begin_datetime TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS analytics_hits (id INTEGER PRIMARY KEY, hit_type TEXT NOT NULL, query TEXT NOT NULL,
  received_at INTEGER NOT NULL);
)sql",
        // 2: Answers kept under their Idempotency-Key for a day, so a repeated request is answered, not applied.
        SharedSchema::KeptAnswers(kSqliteDialect),
        // 3: Moving an account to another device: its one transfer code (hashed), and the id hashes it had before it
        // moved, so a device still using one is told why it is refused.
        SharedSchema::TransferCodes(kSqliteDialect),
        // 4: A used transfer code stays, marked with the id hash it moved the account to, so the device that chose
        // that id can ask again when the first answer was lost.
        SharedSchema::kRedeemedTransferCodes,
    };
    static const std::vector<Migration> migrations = NumberedMigrations(texts);
    return migrations;
}

} // namespace TosswayServer

#include "server/store/SqliteSchema.h"

namespace TosswayServer {

// Times are microseconds since the Unix epoch. Migration 1 is the first schema as it shipped (its statements
// say IF NOT EXISTS, as they always did).
const std::vector<Migration>& SqliteMigrations() {
    static const std::vector<Migration> migrations = {
        {1, R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id INTEGER PRIMARY KEY,
  id_hash TEXT NOT NULL UNIQUE,
  language TEXT, app_ver TEXT, os TEXT, model TEXT,
  game_point TEXT NOT NULL,
  diamond INTEGER NOT NULL CHECK (diamond >= 0),
  memory_point INTEGER NOT NULL CHECK (memory_point >= 0),
  video_skip_ticket INTEGER NOT NULL CHECK (video_skip_ticket >= 0),
  time_ticket_short INTEGER NOT NULL CHECK (time_ticket_short >= 0),
  time_ticket_midium INTEGER NOT NULL CHECK (time_ticket_midium >= 0),
  time_ticket_long INTEGER NOT NULL CHECK (time_ticket_long >= 0),
  debug INTEGER NOT NULL DEFAULT 0,
  insert_time INTEGER NOT NULL,
  game_out_time INTEGER, use_air_flow_time INTEGER, use_boost_time INTEGER,
  point_get_video_time INTEGER, diamond_get_video_time INTEGER,
  ad_diamond_grant_time INTEGER, last_login_time INTEGER
);
CREATE TABLE IF NOT EXISTS user_cups (user_id INTEGER NOT NULL, cup_id INTEGER NOT NULL, level INTEGER NOT NULL,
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
)sql"},
        // Answers kept under their Idempotency-Key for a day, so a repeated request is answered, not applied.
        {2, R"sql(
CREATE TABLE IF NOT EXISTS kept_answers (user_id INTEGER NOT NULL, key TEXT NOT NULL, fingerprint TEXT NOT NULL,
  status INTEGER NOT NULL, body BLOB NOT NULL, content_type TEXT NOT NULL, created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, key));
CREATE INDEX IF NOT EXISTS kept_answers_created ON kept_answers (created_at);
)sql"},
        // Moving an account to another device: its one transfer code (hashed), and the id hashes it had before it
        // moved, so a device still using one is told why it is refused.
        {3, R"sql(
CREATE TABLE IF NOT EXISTS transfer_codes (user_id INTEGER PRIMARY KEY, code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS moved_ids (id_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL, moved_at INTEGER NOT NULL);
)sql"},
        // A used transfer code stays, marked with the id hash it moved the account to, so the device that chose
        // that id can ask again when the first answer was lost.
        {4, R"sql(
ALTER TABLE transfer_codes ADD COLUMN redeemed_id_hash TEXT;
)sql"},
    };
    return migrations;
}

} // namespace TosswayServer

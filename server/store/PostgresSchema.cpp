#include "server/store/PostgresSchema.h"

#include <string>

#include "server/store/SharedSchema.h"

namespace TosswayServer {

// Times are microseconds since the Unix epoch (BIGINT), exactly as the server's clock gives them. Owned-item
// tables keep a `seq` identity so that lists come back in the order their rows were first added.
const std::vector<Migration>& PostgresMigrations() {
    // Migration n is the text at n - 1.
    static const std::vector<std::string> texts = {
        // 1: the first schema, as it shipped
        "\n" + SharedSchema::Users(kPostgresDialect) +
            R"sql(CREATE TABLE user_cups (seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id BIGINT NOT NULL REFERENCES users,
  cup_id INTEGER NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (user_id, cup_id));
CREATE TABLE user_stage_objes (seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id BIGINT NOT NULL REFERENCES users,
  obje_id INTEGER NOT NULL, PRIMARY KEY (user_id, obje_id));
CREATE TABLE user_deco_objes (seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id BIGINT NOT NULL REFERENCES users,
  obje_id INTEGER NOT NULL, PRIMARY KEY (user_id, obje_id));
CREATE TABLE user_throw_positions (seq BIGINT GENERATED ALWAYS AS IDENTITY,
  user_id BIGINT NOT NULL REFERENCES users, position_id INTEGER NOT NULL, best_rate REAL NOT NULL,
  PRIMARY KEY (user_id, position_id));
CREATE TABLE user_balls (seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id BIGINT NOT NULL REFERENCES users,
  ball_id INTEGER NOT NULL, PRIMARY KEY (user_id, ball_id));
CREATE TABLE user_skills (seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id BIGINT NOT NULL REFERENCES users,
  skill_id INTEGER NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (user_id, skill_id));
CREATE TABLE user_missions (seq BIGINT GENERATED ALWAYS AS IDENTITY, user_id BIGINT NOT NULL REFERENCES users,
  mission_id INTEGER NOT NULL, PRIMARY KEY (user_id, mission_id));
CREATE TABLE diamond_history (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users, before_value INTEGER NOT NULL, after_value INTEGER NOT NULL,
  add_value INTEGER NOT NULL, reason TEXT NOT NULL, item_id INTEGER NOT NULL, created_at BIGINT NOT NULL);
CREATE INDEX diamond_history_user ON diamond_history (user_id);
CREATE TABLE client_history (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users, kind TEXT NOT NULL, fields TEXT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE install_referrer (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users, referrer TEXT NOT NULL, click_datetime TEXT NOT NULL,
  install_begin_datetime TEXT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE analytics_hits (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, hit_type TEXT NOT NULL,
  query TEXT NOT NULL, received_at BIGINT NOT NULL);
)sql",
        // 2: Answers kept under their Idempotency-Key for a day, so a repeated request is answered, not applied.
        SharedSchema::KeptAnswers(kPostgresDialect),
        // 3: Rate-limit buckets of client addresses, one per scope and address, shared by every process. Times are
        // the database's clock (the processes' clocks may differ); full_at is when the bucket is full again, after
        // which its row means nothing and is dropped. Unlogged: after a crash every address starts full.
        R"sql(
CREATE UNLOGGED TABLE rate_buckets (scope TEXT NOT NULL, address TEXT NOT NULL, tokens DOUBLE PRECISION NOT NULL,
  updated BIGINT NOT NULL, full_at BIGINT NOT NULL, PRIMARY KEY (scope, address));
CREATE INDEX rate_buckets_full ON rate_buckets (full_at);
)sql",
        // 4: A packed copy of the owned lists in the account's row ("cups|stage objes|deco objes|throw positions|balls|
        // skills|missions", each list as "a:b,c" in the order its rows were added), so a read is one row. A server
        // writes it in the transaction of every change of the lists and says so in its session; a list row written
        // by any other writer (a server of an older build during a rolling upgrade, an operator's SQL) clears the
        // copy, and the lists are read from their tables until the next change packs them again.
        R"sql(
ALTER TABLE users ADD COLUMN owned TEXT;
CREATE FUNCTION owned_lists_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(current_setting('tossway.packs_owned', true), '') <> 'on' THEN
    UPDATE users SET owned = NULL
      WHERE user_id = CASE WHEN TG_OP = 'DELETE' THEN OLD.user_id ELSE NEW.user_id END AND owned IS NOT NULL;
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER user_cups_owned AFTER INSERT OR UPDATE OR DELETE ON user_cups
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
CREATE TRIGGER user_stage_objes_owned AFTER INSERT OR UPDATE OR DELETE ON user_stage_objes
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
CREATE TRIGGER user_deco_objes_owned AFTER INSERT OR UPDATE OR DELETE ON user_deco_objes
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
CREATE TRIGGER user_throw_positions_owned AFTER INSERT OR UPDATE OR DELETE ON user_throw_positions
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
CREATE TRIGGER user_balls_owned AFTER INSERT OR UPDATE OR DELETE ON user_balls
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
CREATE TRIGGER user_skills_owned AFTER INSERT OR UPDATE OR DELETE ON user_skills
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
CREATE TRIGGER user_missions_owned AFTER INSERT OR UPDATE OR DELETE ON user_missions
  FOR EACH ROW EXECUTE FUNCTION owned_lists_changed();
)sql",
        // 5: Moving an account to another device: its one transfer code (hashed), and the id hashes it had before it
        // moved, so a device still using one is told why it is refused.
        SharedSchema::TransferCodes(kPostgresDialect),
        // 6: A used transfer code stays, marked with the id hash it moved the account to, so the device that chose
        // that id can ask again when the first answer was lost.
        SharedSchema::kRedeemedTransferCodes,
        // 7: A version of each account's row that every update of the row counts up, so a writer that read the
        // account without its lock writes only while the account is still as it read it. A list row written by a
        // server that does not pack the lists now always updates the account's row (clearing a copy that may be
        // absent already), so that change, too, counts.
        R"sql(
ALTER TABLE users ADD COLUMN version BIGINT NOT NULL DEFAULT 0;
CREATE FUNCTION users_count_version() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.version := OLD.version + 1;
  RETURN NEW;
END $$;
CREATE TRIGGER users_version BEFORE UPDATE ON users FOR EACH ROW EXECUTE FUNCTION users_count_version();
CREATE OR REPLACE FUNCTION owned_lists_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(current_setting('tossway.packs_owned', true), '') <> 'on' THEN
    UPDATE users SET owned = NULL WHERE user_id = CASE WHEN TG_OP = 'DELETE' THEN OLD.user_id ELSE NEW.user_id END;
  END IF;
  RETURN NULL;
END $$;
)sql",
        // 8: A writer that counts the row's version itself (the checked write of an event loop sets it to the
        // version it read plus one) is not counted again by the trigger, which saves a call of its function per
        // write; every update that leaves the version as it was is still counted.
        R"sql(
DROP TRIGGER users_version ON users;
CREATE TRIGGER users_version BEFORE UPDATE ON users FOR EACH ROW WHEN (NEW.version = OLD.version)
  EXECUTE FUNCTION users_count_version();
)sql",
    };
    static const std::vector<Migration> migrations = NumberedMigrations(texts);
    return migrations;
}

} // namespace TosswayServer

/*
 * Builds table definitions as SQL text by joining fixed column lists with a dialect's words;
 * nothing is executed here. The pieces are joined without separators, so the spacing lives in the
 * dialect strings: createTable ends in a space, and userRef starts with one or is empty. With
 * PostgreSQL's REFERENCES, Users must run before the other two.
 */
#include "server/store/SharedSchema.h"

namespace TosswayServer::SharedSchema {

// The CHECKs make the database refuse a change that would take a balance below zero; game_point is
// TEXT and has none. Apart from insert_time, the times may be NULL.
std::string Users(const SqlDialect& d) {
    const std::string t = d.bigint;
    return std::string(d.createTable) + "users (\n  user_id " + d.userKey + R"sql(,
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
  insert_time )sql" +
           t + " NOT NULL,\n  game_out_time " + t + ", use_air_flow_time " + t + ", use_boost_time " + t +
           ",\n  point_get_video_time " + t + ", diamond_get_video_time " + t + ",\n  ad_diamond_grant_time " + t +
           ", last_login_time " + t + "\n);\n";
}

// The key is unique per account, so two accounts may use the same one. The index finds rows by age
// without a full scan.
std::string KeptAnswers(const SqlDialect& d) {
    return std::string("\n") + d.createTable + "kept_answers (user_id " + d.bigint + " NOT NULL" + d.userRef +
           ", key TEXT NOT NULL, fingerprint TEXT NOT NULL,\n  status INTEGER NOT NULL, body " + d.bytes +
           " NOT NULL, content_type TEXT NOT NULL, created_at " + d.bigint +
           " NOT NULL,\n  PRIMARY KEY (user_id, key));\n" + d.createIndex +
           "kept_answers_created ON kept_answers (created_at);\n";
}

// An account has at most one code row, but moved_ids is keyed by the old hash, so an account moved
// twice can keep two rows there.
std::string TransferCodes(const SqlDialect& d) {
    return std::string("\n") + d.createTable + "transfer_codes (user_id " + d.bigint + " PRIMARY KEY" + d.userRef +
           ", code_hash TEXT NOT NULL,\n  expires_at " + d.bigint + " NOT NULL);\n" + d.createTable +
           "moved_ids (id_hash TEXT PRIMARY KEY, user_id " + d.bigint + " NOT NULL" + d.userRef + ", moved_at " +
           d.bigint + " NOT NULL);\n";
}

} // namespace TosswayServer::SharedSchema

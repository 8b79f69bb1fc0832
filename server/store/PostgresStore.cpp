// The PostgreSQL store. Sections, in order:
//   results and connections   PgResult; Connection (prepared statements, a transaction in two round trips); Lease
//   the pool                  construction and migrations, Acquire / Release, the pool's size
//   the account's rows        the read statement, ParseUser, ReadUserRows, PackLists, WriteUserRows, InTransaction
//   the account's functions   CreateUser, LoadUser, LoadUserLater (the loops' pipelined reads), Apply, Transact
//   upkeep                    the purge of expired rows, rate tokens, analytics hits, health, reports
//   moving to another device  transfer codes, MoveAccount, WasMoved
#include "server/store/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "server/store/PostgresPipeline.h"
#include "server/store/PostgresSchema.h"
#include "server/store/SharedSchema.h"
#include "server/store/StoreErrors.h"

namespace TosswayServer {
namespace {

// Passes on the raw tick count, so it matches FromMicros only as long as TimePoint counts in
// microseconds.
std::int64_t Micros(TimePoint t) { return t.time_since_epoch().count(); }
TimePoint FromMicros(std::int64_t v) { return TimePoint(std::chrono::microseconds(v)); }

// One parameter in text form; an empty optional is SQL NULL.
using Param = std::optional<std::string>;
Param P(std::int64_t v) { return std::to_string(v); }
Param P(int v) { return std::to_string(v); }
Param P(const std::string& v) { return v; }
Param P(double v) {
    char buffer[64];
    // Nine significant digits are enough to restore a float exactly, which suits the REAL column
    // best_rate: 0.1f is sent as 0.100000001 and reads back as the same float.
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return std::string(buffer);
}
// A time that was never set becomes SQL NULL, and PgResult::Time turns it back into an empty
// optional.
Param P(const std::optional<TimePoint>& v) { return v ? Param(std::to_string(Micros(*v))) : std::nullopt; }

// SQLSTATE classes: 08 connection exception, 57P01..03 the server shutting down or crashed, 53 resources.
bool IsConnectionFailure(const char* state) {
    if (!state) return true; // no result at all: the connection is gone
    const std::string s = state;
    // rfind with position 0 is a prefix test, so 08006 matches class 08 while a code with 08
    // further on does not.
    return s.rfind("08", 0) == 0 || s == "57P01" || s == "57P02" || s == "57P03" || s.rfind("53", 0) == 0;
}
// 40001 is a serialisation failure and 40P01 a detected deadlock. In both cases the same
// transaction can succeed when run again from its start.
bool IsRetryable(const char* state) {
    return state && (std::string(state) == "40001" || std::string(state) == "40P01");
}

// How often, in the server's time, each process drops expired kept answers and refilled rate buckets.
constexpr auto kPurgeInterval = std::chrono::minutes(1);

// Thrown by Check and caught by InTransaction to start over. Outside a transaction it travels on
// as an ordinary runtime_error.
class Retry : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// A result that clears itself.
class PgResult {
public:
    explicit PgResult(PGresult* r) : r_(r) {}
    // A view of a result someone else frees.
    static const PgResult View(const PGresult* r) { return PgResult(const_cast<PGresult*>(r), false); }
    ~PgResult() {
        if (owned_) PQclear(r_);
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult(PgResult&& o) noexcept : r_(o.r_), owned_(o.owned_) { o.r_ = nullptr; }

    int Rows() const { return PQntuples(r_); }
    int Columns() const { return PQnfields(r_); }
    bool Null(int row, int col) const { return PQgetisnull(r_, row, col); }
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), PQgetlength(r_, row, col));
    }
    std::int64_t Int(int row, int col) const { return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }
    double Real(int row, int col) const { return std::strtod(PQgetvalue(r_, row, col), nullptr); }
    std::optional<TimePoint> Time(int row, int col) const {
        if (Null(row, col)) return std::nullopt;
        return FromMicros(Int(row, col));
    }

private:
    PgResult(PGresult* r, bool owned) : r_(r), owned_(owned) {}
    PGresult* r_;
    bool owned_ = true;
};

class PostgresStore::Connection {
public:
    explicit Connection(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreUnavailable("cannot connect to the database: " + message);
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr); // notices are not errors
        Exec("SET tossway.packs_owned = on"); // this writer keeps the packed lists (see PostgresSchema.cpp)
    }
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // broken_ is tested as well because a failure such as class 53 can leave libpq still reporting
    // a working connection.
    bool Healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK && !broken_; }

    void Exec(const char* sql) { Check(PQexec(conn_, sql), sql); }

    // A transaction in two round trips: BeginLater sends BEGIN with the transaction's first statement, and after
    // QueueWrites every further statement (writes whose results nobody reads) is only queued, to be sent with
    // COMMIT by CommitQueued and answered together. Between them statements run one by one as usual.
    void BeginLater() {
        beginPending_ = true;
        commitSent_ = false;
    }
    void QueueWrites() { queueing_ = true; }
    bool CommitSent() const { return commitSent_; } // the outcome of a failure after it is not known
    void CommitQueued() {
        if (beginPending_) { // nothing ran: nothing to commit
            beginPending_ = queueing_ = false;
            queued_.clear();
            return;
        }
        queueing_ = false;
        queued_.push_back(Queued{nullptr, {}, "COMMIT"});
        commitSent_ = true;
        RunPipelined(std::move(queued_));
        queued_.clear();
    }
    void Rollback() {
        queueing_ = false;
        queued_.clear();
        if (beginPending_) {
            beginPending_ = false;
            return;
        }
        Exec("ROLLBACK");
    }

    // Runs a statement of this file (prepared on first use on this connection) with text parameters. While writes
    // are queued it answers an empty result at once.
    PgResult Run(const char* sql, const std::vector<Param>& params = {}) {
        const std::string& name = Prepared(sql, int(params.size()));
        if (queueing_ || beginPending_) {
            std::vector<Queued> batch;
            if (beginPending_) batch.push_back(Queued{nullptr, {}, "BEGIN"});
            beginPending_ = false;
            batch.push_back(Queued{&name, params, sql});
            if (queueing_) {
                for (auto& q : batch) queued_.push_back(std::move(q));
                return PgResult(nullptr);
            }
            return RunPipelined(std::move(batch));
        }
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
        return Check(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                    nullptr, 0),
                     sql);
    }

    // A statement with no parameters that is not kept (schema changes, tools).
    PgResult Query(const std::string& sql) { return Check(PQexec(conn_, sql.c_str()), sql.c_str()); }
    // A statement with text parameters that is not kept (reports).
    PgResult QueryWith(const std::string& sql, const std::vector<Param>& params) {
        std::vector<const char*> values;
        for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
        return Check(PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
                     sql.c_str());
    }

private:
    struct Queued {
        const std::string* name; // the prepared statement's; null: sql is a command without parameters
        std::vector<Param> params;
        const char* sql;
    };

    const std::string& Prepared(const char* sql, int parameters) {
        auto it = prepared_.find(sql);
        if (it == prepared_.end()) {
            const std::string name = "s" + std::to_string(prepared_.size());
            Check(PQprepare(conn_, name.c_str(), sql, parameters, nullptr), sql);
            it = prepared_.emplace(sql, name).first;
        }
        return it->second;
    }

    // Sends the statements in pipeline mode with one sync point after them and reads every answer: one round trip.
    // Answers the last statement's result; the first failure is thrown as Run throws it, once every answer is read
    // (the statements after a failed one are skipped by the server).
    PgResult RunPipelined(std::vector<Queued> batch) {
        if (PQenterPipelineMode(conn_) != 1) return Check(nullptr, "pipeline");
        bool sent = true;
        for (const Queued& q : batch) {
            std::vector<const char*> values;
            for (const Param& p : q.params) values.push_back(p ? p->c_str() : nullptr);
            sent = sent && (q.name ? PQsendQueryPrepared(conn_, q.name->c_str(), int(values.size()), values.data(),
                                                         nullptr, nullptr, 0)
                                   : PQsendQueryParams(conn_, q.sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) == 1;
        }
        sent = sent && PQpipelineSync(conn_) == 1;
        if (!sent) {
            broken_ = true;
            throw StoreUnavailable("database unavailable: " + std::string(PQerrorMessage(conn_)));
        }
        PGresult* last = nullptr;
        PGresult* failure = nullptr;
        const char* failedSql = nullptr;
        for (std::size_t i = 0; i <= batch.size(); ++i) {
            PGresult* r = PQgetResult(conn_);
            if (!r) { // the connection is gone before every answer came
                PQclear(last);
                PQclear(failure);
                broken_ = true;
                return Check(nullptr, "pipeline");
            }
            const ExecStatusType status = PQresultStatus(r);
            if (i == batch.size()) { // the sync point's
                PQclear(r);
                break;
            }
            if (status == PGRES_FATAL_ERROR && !failure) {
                failure = r;
                failedSql = batch[i].sql;
            } else if (i + 1 == batch.size() && !failure) {
                last = r;
            } else {
                PQclear(r);
            }
            while (PGresult* extra = PQgetResult(conn_)) PQclear(extra); // the null that ends a statement's answer
        }
        PQexitPipelineMode(conn_);
        if (failure) {
            PQclear(last);
            return Check(failure, failedSql);
        }
        return Check(last, batch.back().sql);
    }

    PgResult Check(PGresult* raw, const char* sql) {
        // Takes ownership at once, so the result is cleared on each throwing path below too. The
        // state and message are read while it is still alive.
        PgResult result(raw);
        const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        // Marks the connection before throwing, so that Release drops it instead of pooling it.
        // Besides the SQLSTATE, the connection's own status counts, since a lost link may come
        // without a telling code.
        if (IsConnectionFailure(state) || PQstatus(conn_) != CONNECTION_OK) {
            broken_ = true;
            throw StoreUnavailable("database unavailable: " + message);
        }
        // The connection stays usable here, but its transaction is aborted, so whoever catches
        // this has to roll back first.
        if (IsRetryable(state)) throw Retry(message);
        (void)sql;
        throw std::runtime_error("postgres: " + message);
    }

    PGconn* conn_;
    bool broken_ = false;
    bool beginPending_ = false; // BEGIN goes with the next statement
    bool queueing_ = false;     // statements are queued for CommitQueued
    bool commitSent_ = false;
    std::vector<Queued> queued_;
    std::unordered_map<const char*, std::string> prepared_; // keyed by the address of a literal of this file
};

// A pooled connection, given back when the lease ends (dropped instead when it broke).
class PostgresStore::Lease {
public:
    Lease(PostgresStore& store, std::unique_ptr<Connection> c) : store_(&store), c_(std::move(c)) {}
    ~Lease() {
        if (store_) store_->Release(std::move(c_));
    }
    // Clearing the source's store keeps it from releasing too. A second Release with a null
    // connection would lower open_ for a connection that is still in use.
    Lease(Lease&& o) noexcept : store_(o.store_), c_(std::move(o.c_)) { o.store_ = nullptr; }
    Connection* operator->() { return c_.get(); }

private:
    PostgresStore* store_;
    std::unique_ptr<Connection> c_;
};

int PostgresStore::DefaultPoolSize(int databaseConnections) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(2, std::min(2 * cores, databaseConnections / 4));
}

PostgresStore::PostgresStore(const std::string& uri, int poolSize) : uri_(uri), poolSize_(std::max(1, poolSize)) {
    auto c = Acquire();
    if (poolSize <= 0) {
        PgResult limit = c->Query("SELECT current_setting('max_connections')::int - "
                                  "current_setting('superuser_reserved_connections')::int");
        std::lock_guard lock(mutex_);
        poolSize_ = DefaultPoolSize(int(limit.Int(0, 0)));
    }
    // One process migrates at a time; the others wait here and then find the schema current.
    c->Exec("SELECT pg_advisory_lock(7306495)");
    try {
        c->Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        PgResult v = c->Query("SELECT version FROM schema_version");
        int version = v.Rows() ? static_cast<int>(v.Int(0, 0)) : 0;
        if (!v.Rows()) c->Exec("INSERT INTO schema_version (version) VALUES (0)");
        if (version > LatestSchemaVersion()) {
            throw std::runtime_error("the database has schema version " + std::to_string(version) +
                                     ", newer than this server's " + std::to_string(LatestSchemaVersion()) +
                                     "; start a newer server");
        }
        for (const Migration& m : PostgresMigrations()) {
            if (m.version <= version) continue;
            c->Exec("BEGIN");
            try {
                c->Query(m.sql);
                c->Query("UPDATE schema_version SET version = " + std::to_string(m.version));
                c->Exec("COMMIT");
            } catch (...) {
                c->Query("ROLLBACK");
                throw;
            }
            version = m.version;
        }
    } catch (...) {
        try {
            c->Exec("SELECT pg_advisory_unlock(7306495)");
        } catch (...) {}
        throw;
    }
    c->Exec("SELECT pg_advisory_unlock(7306495)");
    purger_ = std::thread([this] { PurgeLoop(); });
}

PostgresStore::~PostgresStore() {
    {
        std::lock_guard lock(purgeMutex_);
        stopping_ = true;
    }
    purgeWake_.notify_all();
    if (purger_.joinable()) purger_.join();
}

// Takes the last entry, so the list must not be empty and must end with its highest number.
int PostgresStore::LatestSchemaVersion() { return PostgresMigrations().back().version; }

int PostgresStore::SchemaVersion() {
    auto c = Acquire();
    PgResult v = c->Query("SELECT version FROM schema_version");
    return v.Rows() ? static_cast<int>(v.Int(0, 0)) : 0;
}

std::unique_ptr<PostgresStore::Connection> PostgresStore::Connect() {
    auto c = std::make_unique<Connection>(uri_); // throws when the database refuses
    ++connects_;
    return c;
}

PostgresStore::Lease PostgresStore::Acquire() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    available_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
    --waiting_;
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, Connect());
    } catch (...) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw;
    }
}

void PostgresStore::Release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mutex_);
    if (c && c->Healthy()) {
        idle_.push_back(std::move(c));
    } else {
        --open_;
        if (c) ++dropped_;
        // A broken connection most often means the database restarted: the idle ones broke with it, though none
        // knows yet. Dropped now, so that the next requests connect afresh instead of each finding one broken.
        if (c) {
            open_ -= int(idle_.size());
            dropped_ += idle_.size();
            idle_.clear();
        }
    }
    available_.notify_all();
}

namespace {

// The account in one statement: its row, whose packed copy of the owned lists is the last column; only when the
// copy is absent are the lists aggregated from their tables (CASE evaluates those subqueries only then), each as
// "a:b,c:d" text in the order its rows were added.
#define TOSSWAY_LIST(sql) "CASE WHEN u.owned IS NULL THEN (" sql ") END, "
#define TOSSWAY_USER_COLUMNS                                                                                           \
    "SELECT u.user_id, u.game_point, u.diamond, u.memory_point, u.video_skip_ticket, u.time_ticket_short, "            \
    "u.time_ticket_midium, u.time_ticket_long, u.debug, u.insert_time, u.game_out_time, u.use_air_flow_time, "         \
    "u.use_boost_time, u.point_get_video_time, u.diamond_get_video_time, u.ad_diamond_grant_time, "                    \
    "u.last_login_time, " TOSSWAY_LIST(                                                                                \
        "SELECT string_agg(cup_id || ':' || level, ',' ORDER BY seq) FROM user_cups WHERE user_id = u.user_id")        \
        TOSSWAY_LIST("SELECT string_agg(obje_id::text, ',' ORDER BY seq) FROM user_stage_objes WHERE user_id = "      \
                     "u.user_id")                                                                                      \
        TOSSWAY_LIST("SELECT string_agg(obje_id::text, ',' ORDER BY seq) FROM user_deco_objes WHERE user_id = "       \
                     "u.user_id")                                                                                      \
        TOSSWAY_LIST("SELECT string_agg(position_id || ':' || best_rate::float8, ',' ORDER BY seq) FROM "             \
                     "user_throw_positions WHERE user_id = u.user_id")                                                 \
        TOSSWAY_LIST("SELECT string_agg(ball_id::text, ',' ORDER BY seq) FROM user_balls WHERE user_id = u.user_id")  \
        TOSSWAY_LIST("SELECT string_agg(skill_id || ':' || level, ',' ORDER BY seq) FROM user_skills WHERE "          \
                     "user_id = u.user_id")                                                                            \
        TOSSWAY_LIST("SELECT string_agg(mission_id::text, ',' ORDER BY seq) FROM user_missions WHERE user_id = "      \
                     "u.user_id") "u.owned"
#define TOSSWAY_SELECT_USER TOSSWAY_USER_COLUMNS " FROM users u WHERE u.id_hash = $1"
constexpr const char* kSelectUser = TOSSWAY_SELECT_USER;
// The same columns with the seven lists NULL: the form the loops read first. The database starts a statement's
// subqueries (an aggregate each) even when their CASE skips them, which costs more than the row's lookup itself, so
// the account is read from its packed copy alone, and only a row without one (owned NULL) is read again in full.
#define TOSSWAY_PACKED_COLUMNS                                                                                         \
    "SELECT u.user_id, u.game_point, u.diamond, u.memory_point, u.video_skip_ticket, u.time_ticket_short, "            \
    "u.time_ticket_midium, u.time_ticket_long, u.debug, u.insert_time, u.game_out_time, u.use_air_flow_time, "         \
    "u.use_boost_time, u.point_get_video_time, u.diamond_get_video_time, u.ad_diamond_grant_time, "                    \
    "u.last_login_time, NULL, NULL, NULL, NULL, NULL, NULL, NULL, u.owned"
constexpr const char* kSelectPackedUser = TOSSWAY_PACKED_COLUMNS " FROM users u WHERE u.id_hash = $1";
// The account as a write on the event loop reads it: the row's version (column 25) and the answer kept under the
// key $2 since $3 (26-29: fingerprint, status, body in hex, content type; NULL when there is none), all from one
// snapshot.
#define TOSSWAY_TO_WRITE                                                                                               \
    ", u.version, k.fingerprint, k.status, encode(k.body, 'hex'), k.content_type FROM users u "                        \
    "LEFT JOIN kept_answers k ON k.user_id = u.user_id AND k.key = $2 AND k.created_at >= $3 WHERE u.id_hash = $1"
constexpr const char* kSelectUserToWrite = TOSSWAY_USER_COLUMNS TOSSWAY_TO_WRITE;
constexpr const char* kSelectPackedUserToWrite = TOSSWAY_PACKED_COLUMNS TOSSWAY_TO_WRITE;
#undef TOSSWAY_TO_WRITE
#undef TOSSWAY_PACKED_COLUMNS
// The whole change of an account in one statement, written only while the account's version is still $2: the row
// (every column a change may set, and the packed lists), then each list's new rows, the histories and the kept
// answers from arrays, each joined to the row's update so that nothing is written when the version moved on.
// Answers 1 when written, 0 when another change came first. One form locks the row without waiting (SKIP LOCKED:
// another transaction that holds it also answers 0), so a write does not hold up the others of its commit behind
// another process's commit, and the account is read again instead.
// rowOnly: the form of a change that writes the account's row alone (its first 17 parameters).
std::string WriteChecked(bool skipLocked, bool rowOnly) {
    const std::string row =
        std::string("WITH l AS (SELECT user_id FROM users WHERE user_id = $1 AND version = $2 FOR NO KEY UPDATE") +
        (skipLocked ? " SKIP LOCKED), " : "), ") +
        "g AS (UPDATE users u SET game_point = $3, diamond = $4, memory_point = $5, video_skip_ticket = $6, "
        "time_ticket_short = $7, time_ticket_midium = $8, time_ticket_long = $9, game_out_time = $10, "
        "use_air_flow_time = $11, use_boost_time = $12, point_get_video_time = $13, diamond_get_video_time = $14, "
        "ad_diamond_grant_time = $15, last_login_time = $16, owned = $17, version = $2 + 1 FROM l "
        "WHERE u.user_id = l.user_id "
        "RETURNING u.user_id) ";
    if (rowOnly) return row + "SELECT count(*) FROM g";
    return row + ", " +
    "w1 AS (INSERT INTO user_cups (user_id, cup_id, level) SELECT g.user_id, x.a, x.b FROM g, "
    "unnest($18::int[], $19::int[]) AS x(a, b) ON CONFLICT (user_id, cup_id) DO UPDATE SET level = excluded.level), "
    "w2 AS (INSERT INTO user_stage_objes (user_id, obje_id) SELECT g.user_id, x.a FROM g, unnest($20::int[]) AS x(a) "
    "ON CONFLICT DO NOTHING), "
    "w3 AS (INSERT INTO user_deco_objes (user_id, obje_id) SELECT g.user_id, x.a FROM g, unnest($21::int[]) AS x(a) "
    "ON CONFLICT DO NOTHING), "
    "w4 AS (INSERT INTO user_throw_positions (user_id, position_id, best_rate) SELECT g.user_id, x.a, x.b FROM g, "
    "unnest($22::int[], $23::real[]) AS x(a, b) ON CONFLICT (user_id, position_id) DO UPDATE SET "
    "best_rate = excluded.best_rate), "
    "w5 AS (INSERT INTO user_balls (user_id, ball_id) SELECT g.user_id, x.a FROM g, unnest($24::int[]) AS x(a) "
    "ON CONFLICT DO NOTHING), "
    "w6 AS (INSERT INTO user_skills (user_id, skill_id, level) SELECT g.user_id, x.a, x.b FROM g, "
    "unnest($25::int[], $26::int[]) AS x(a, b) ON CONFLICT (user_id, skill_id) DO UPDATE SET level = excluded.level), "
    "w7 AS (INSERT INTO user_missions (user_id, mission_id) SELECT g.user_id, x.a FROM g, unnest($27::int[]) AS x(a) "
    "ON CONFLICT DO NOTHING), "
    "w8 AS (INSERT INTO diamond_history (user_id, before_value, after_value, add_value, reason, item_id, created_at) "
    "SELECT g.user_id, x.a, x.b, x.b - x.a, x.r, x.i, $33::bigint FROM g, "
    "unnest($28::int[], $29::int[], $30::text[], $31::int[]) AS x(a, b, r, i)), "
    "w9 AS (INSERT INTO client_history (user_id, kind, fields, created_at) SELECT g.user_id, x.k, x.f, $33::bigint "
    "FROM g, unnest($32::text[], $34::text[]) AS x(k, f)), "
    "w10 AS (INSERT INTO kept_answers (user_id, key, fingerprint, status, body, content_type, created_at) "
    "SELECT g.user_id, x.k, x.f, x.s, decode(x.b, 'hex'), x.t, $33::bigint FROM g, "
    "unnest($35::text[], $36::text[], $37::int[], $38::text[], $39::text[]) AS x(k, f, s, b, t) "
    "ON CONFLICT (user_id, key) DO UPDATE SET fingerprint = excluded.fingerprint, status = excluded.status, "
    "body = excluded.body, content_type = excluded.content_type, created_at = excluded.created_at), "
    "w11 AS (INSERT INTO install_referrer (user_id, referrer, click_datetime, install_begin_datetime, created_at) "
    "SELECT g.user_id, $40::text, $41::text, $42::text, $33::bigint FROM g WHERE $40::text IS NOT NULL) "
    "SELECT count(*) FROM g";
}
// The first writes of a request skip a row another transaction holds; later ones wait for it, so a lock held long
// (an operator's transaction) is waited for instead of read around again and again.
constexpr int kSkippingWrites = 3;
// With the account's row lock. Under READ COMMITTED a statement that waited for the lock returns the newest version
// of the locked row, but whatever else it reads comes from the snapshot it began with: the packed copy is part of
// the row and so current, while lists aggregated from their tables may be older. Without a copy the account is
// therefore read again by a statement that begins after the lock is held.
constexpr const char* kSelectUserForUpdate = TOSSWAY_SELECT_USER " FOR UPDATE OF u";
#undef TOSSWAY_SELECT_USER
#undef TOSSWAY_USER_COLUMNS
#undef TOSSWAY_LIST

// Reads "3:5,7:2" as (3, 5) and (7, 2). The second half goes through strtod, so the same code
// serves whole levels and fractional rates. Empty text adds nothing, and parsing stops at the
// first pair without a colon.
template <class First, class Second>
void ParsePairs(const std::string& text, std::vector<std::pair<First, Second>>& out) {
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const First a = static_cast<First>(std::strtoll(p, &end, 10));
        if (*end != ':') break;
        const Second b = static_cast<Second>(std::strtod(end + 1, &end));
        out.emplace_back(a, b);
        p = *end == ',' ? end + 1 : end;
        if (*end != ',') break;
    }
}

// Reads "4,9" as 4 and 9. Empty text must not enter the loop, since strtol would then add a 0.
void ParseIds(const std::string& text, std::vector<int>& out) {
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        out.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        if (*end != ',') break;
        p = end + 1;
    }
}

} // namespace

namespace {

// The account from a row of kSelectUser; nullopt when there is none. packed: whether the lists came from the
// row's packed copy.
std::optional<UserState> ParseUser(const PgResult& u, bool* packed = nullptr) {
    if (u.Rows() == 0) return std::nullopt;
    UserState s;
    s.userId = u.Int(0, 0);
    s.gamePoint = u.Text(0, 1);
    s.diamond = int(u.Int(0, 2));
    s.memoryPoint = int(u.Int(0, 3));
    s.videoSkipTicket = int(u.Int(0, 4));
    s.timeTicketShort = int(u.Int(0, 5));
    s.timeTicketMidium = int(u.Int(0, 6));
    s.timeTicketLong = int(u.Int(0, 7));
    s.debug = int(u.Int(0, 8));
    s.insertTime = FromMicros(u.Int(0, 9));
    s.gameOutTime = u.Time(0, 10);
    s.useAirFlowTime = u.Time(0, 11);
    s.useBoostTime = u.Time(0, 12);
    s.pointGetVideoTime = u.Time(0, 13);
    s.diamondGetVideoTime = u.Time(0, 14);
    s.adDiamondGrantTime = u.Time(0, 15);
    s.lastLoginTime = u.Time(0, 16);
    std::string lists[7];
    if (!u.Null(0, 24)) {
        const std::string owned = u.Text(0, 24);
        std::size_t at = 0;
        for (auto& list : lists) {
            const std::size_t bar = std::min(owned.find('|', at), owned.size());
            list = owned.substr(at, bar - at);
            at = std::min(bar + 1, owned.size());
        }
    } else {
        for (int i = 0; i < 7; ++i) lists[i] = u.Text(0, 17 + i);
    }
    if (packed) *packed = !u.Null(0, 24);
    ParsePairs(lists[0], s.cups);
    ParseIds(lists[1], s.stageObjes);
    ParseIds(lists[2], s.decoObjes);
    ParsePairs(lists[3], s.throwPositions);
    ParseIds(lists[4], s.balls);
    ParsePairs(lists[5], s.skills);
    ParseIds(lists[6], s.missions);
    return s;
}

// Reads the account on c, inside the caller's transaction; lock takes the account's row lock. packed: whether the
// lists came from the row's packed copy.
std::optional<UserState> ReadUserRows(auto& c, const std::string& idHash, bool lock, bool* packed = nullptr) {
    std::optional<PgResult> read(c.Run(lock ? kSelectUserForUpdate : kSelectUser, {P(idHash)}));
    if (read->Rows() == 0) return std::nullopt;
    if (lock && read->Null(0, 24)) read.emplace(c.Run(kSelectUser, {P(idHash)}));
    return ParseUser(*read, packed);
}

// The packed copy of the account's lists, in the form ReadUserRows parses.
std::string PackLists(const UserState& a) {
    std::string out;
    auto pairs = [&out](const auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(list[i].first);
            out += ':';
            if constexpr (std::is_floating_point_v<std::decay_t<decltype(list[i].second)>>) {
                out += *P(double(list[i].second));
            } else {
                out += std::to_string(list[i].second);
            }
        }
        out += '|';
    };
    auto ids = [&out](const std::vector<int>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(list[i]);
        }
        out += '|';
    };
    pairs(a.cups);
    ids(a.stageObjes);
    ids(a.decoObjes);
    pairs(a.throwPositions);
    ids(a.balls);
    pairs(a.skills);
    ids(a.missions);
    out.pop_back();
    return out;
}

bool ListsChange(const UserChange& ch) {
    return !ch.cupUpserts.empty() || !ch.stageObjeInserts.empty() || !ch.decoObjeInserts.empty() ||
           !ch.throwPositionUpserts.empty() || !ch.ballInserts.empty() || !ch.skillUpserts.empty() ||
           !ch.missionInserts.empty();
}

std::string Hex(const std::string& bytes) {
    static const char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex.push_back(hexDigits[b >> 4]);
        hex.push_back(hexDigits[b & 15]);
    }
    return hex;
}

std::string Unhex(const std::string& hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// a is the account's whole state after ch; pack writes the packed copy of its lists even when ch leaves them.
void WriteUserRows(auto& c, const UserState& a, const UserChange& ch, TimePoint now, bool pack = false) {
    const Param id = P(a.userId);
    // Every change moves the row's version on (its trigger counts each update), so a write on an event loop that
    // read the account before this change is told it came too late; a change without a column of the row updates
    // it for the count alone.
    if (!pack && !ListsChange(ch) && !ch.property && !ch.times && !ch.Empty())
        c.Run("UPDATE users SET version = version WHERE user_id = $1", {id});
    if (pack || ListsChange(ch)) c.Run("UPDATE users SET owned = $2 WHERE user_id = $1", {id, P(PackLists(a))});
    if (ch.property) {
        c.Run("UPDATE users SET game_point = $2, diamond = $3, memory_point = $4, video_skip_ticket = $5, "
              "time_ticket_short = $6, time_ticket_midium = $7, time_ticket_long = $8 WHERE user_id = $1",
              {id, P(a.gamePoint), P(a.diamond), P(a.memoryPoint), P(a.videoSkipTicket), P(a.timeTicketShort),
               P(a.timeTicketMidium), P(a.timeTicketLong)});
    }
    if (ch.times) {
        c.Run("UPDATE users SET game_out_time = $2, use_air_flow_time = $3, use_boost_time = $4, "
              "point_get_video_time = $5, diamond_get_video_time = $6, ad_diamond_grant_time = $7, "
              "last_login_time = $8 WHERE user_id = $1",
              {id, P(a.gameOutTime), P(a.useAirFlowTime), P(a.useBoostTime), P(a.pointGetVideoTime),
               P(a.diamondGetVideoTime), P(a.adDiamondGrantTime), P(a.lastLoginTime)});
    }
    for (const auto& [cup, level] : ch.cupUpserts) {
        c.Run("INSERT INTO user_cups (user_id, cup_id, level) VALUES ($1, $2, $3) "
              "ON CONFLICT (user_id, cup_id) DO UPDATE SET level = excluded.level",
              {id, P(cup), P(level)});
    }
    for (int obje : ch.stageObjeInserts) {
        c.Run("INSERT INTO user_stage_objes (user_id, obje_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {id, P(obje)});
    }
    for (int obje : ch.decoObjeInserts) {
        c.Run("INSERT INTO user_deco_objes (user_id, obje_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {id, P(obje)});
    }
    for (const auto& [position, rate] : ch.throwPositionUpserts) {
        c.Run("INSERT INTO user_throw_positions (user_id, position_id, best_rate) VALUES ($1, $2, $3) "
              "ON CONFLICT (user_id, position_id) DO UPDATE SET best_rate = excluded.best_rate",
              {id, P(position), P(double(rate))});
    }
    for (int ball : ch.ballInserts) {
        c.Run("INSERT INTO user_balls (user_id, ball_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {id, P(ball)});
    }
    for (const auto& [skill, level] : ch.skillUpserts) {
        c.Run("INSERT INTO user_skills (user_id, skill_id, level) VALUES ($1, $2, $3) "
              "ON CONFLICT (user_id, skill_id) DO UPDATE SET level = excluded.level",
              {id, P(skill), P(level)});
    }
    for (int mission : ch.missionInserts) {
        c.Run("INSERT INTO user_missions (user_id, mission_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
              {id, P(mission)});
    }
    for (const auto& m : ch.diamondMovements) {
        c.Run("INSERT INTO diamond_history (user_id, before_value, after_value, add_value, reason, item_id, "
              "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
              {id, P(m.before), P(m.after), P(m.after - m.before), P(m.reason), P(m.itemId), P(Micros(now))});
    }
    for (const auto& h : ch.histories) {
        c.Run("INSERT INTO client_history (user_id, kind, fields, created_at) VALUES ($1, $2, $3, $4)",
              {id, P(h.kind), P(h.fields), P(Micros(now))});
    }
    for (const auto& k : ch.keptAnswers) {
        const std::string hex = Hex(k.body);
        c.Run("INSERT INTO kept_answers (user_id, key, fingerprint, status, body, content_type, created_at) "
              "VALUES ($1, $2, $3, $4, decode($5, 'hex'), $6, $7) ON CONFLICT (user_id, key) DO UPDATE SET "
              "fingerprint = excluded.fingerprint, status = excluded.status, body = excluded.body, "
              "content_type = excluded.content_type, created_at = excluded.created_at",
              {id, P(k.key), P(k.fingerprint), P(k.status), P(hex), P(k.contentType), P(Micros(now))});
    }
    if (ch.installReferrer) {
        c.Run("INSERT INTO install_referrer (user_id, referrer, click_datetime, install_begin_datetime, created_at) "
              "VALUES ($1, $2, $3, $4, $5)",
              {id, P(ch.installReferrer->referrer), P(ch.installReferrer->clickDatetime),
               P(ch.installReferrer->installBeginDatetime), P(Micros(now))});
    }
}

// Runs body in a transaction on a leased connection, retrying a serialisation failure or deadlock.
template <class Body>
auto InTransaction(StoreCounters& counters, auto acquire, Body&& body) {
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) ++counters.retries;
        ++counters.transactions;
        auto c = acquire();
        c->BeginLater();
        try {
            auto result = body(*c.operator->());
            c->CommitQueued();
            return result;
        } catch (const Retry&) {
            try {
                c->Rollback();
            } catch (...) {}
            if (attempt >= 5) throw std::runtime_error("postgres: the transaction kept conflicting");
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
        } catch (const StoreUnavailable&) {
            // The connection is dropped by its lease. Before COMMIT was sent nothing can have been committed: a
            // connection that broke while idle (the database restarted) is replaced, and the transaction runs once
            // more on a fresh one. After it the outcome is unknown, and the failure is the answer.
            if (attempt > 0 || c->CommitSent()) throw;
        } catch (...) {
            try {
                c->Rollback();
            } catch (...) {}
            throw;
        }
    }
}

} // namespace

std::int64_t PostgresStore::CreateUser(const std::string& idHash, const RegisterInfo& info, const UserState& initial) {
    return InTransaction(
        counters_, [this] { return Acquire(); },
        [&](Connection& c) {
            static const std::string insert =
                std::string("INSERT INTO users (") + SharedSchema::kNewUserColumns +
                ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14) "
                "ON CONFLICT (id_hash) DO NOTHING RETURNING user_id";
            PgResult r = c.Run(insert.c_str(),
                               {P(idHash), P(info.language), P(info.appVer), P(info.os), P(info.model),
                                P(initial.gamePoint), P(initial.diamond), P(initial.memoryPoint),
                                P(initial.videoSkipTicket), P(initial.timeTicketShort), P(initial.timeTicketMidium),
                                P(initial.timeTicketLong), P(initial.debug), P(Micros(initial.insertTime))});
            if (r.Rows() == 0) throw AccountIdTaken(); // the hash has an account: nothing written, roll back
            UserState withId = initial;
            withId.userId = r.Int(0, 0);
            c.QueueWrites();
            WriteUserRows(c, withId, StartingRows(initial), initial.insertTime);
            return withId.userId;
        });
}

std::optional<UserState> PostgresStore::LoadUser(const std::string& idHash) {
    // One statement: the account row and its lists come from one snapshot without a transaction of its own.
    auto c = Acquire();
    return ReadUserRows(*c.operator->(), idHash, false);
}

bool PostgresStore::ReadsLater() const { return EventLoop::Current() != nullptr; }

// Each event loop has two pipelined connections of its own: one reads, one commits the loop's writes (so a read
// never waits for a commit, nor for a write that waits for a row lock). Each is opened at its first use and again
// at the first use after it broke; while the database refuses connections, a loop tries again at most every
// kReconnectPause and fails the statements in between at once.
struct PostgresStore::LoopConnections {
    std::shared_ptr<PostgresPipeline> reader, writer;
    std::chrono::steady_clock::time_point refusedAt{};
    std::string refusal;
    std::uint64_t connectsAtRefusal = 0; // the store's connections made before the refusal
    // The writes of each account on this loop, in arrival order; the first is under way, the others wait for it.
    std::unordered_map<std::string, std::deque<std::shared_ptr<LoopWrite>>> writing;

    // The connection, or null with failure set.
    // connects: how many connections the store has made so far; one made since the refusal (the health check's,
    // a worker's) says the database is back, so the loop connects again at once instead of after the pause.
    std::shared_ptr<PostgresPipeline> Get(bool writes, EventLoop& loop, const std::string& uri,
                                          std::exception_ptr& failure, std::uint64_t connects) {
        constexpr auto kReconnectPause = std::chrono::milliseconds(200);
        auto& pipeline = writes ? writer : reader;
        if (pipeline && pipeline->Healthy()) return pipeline;
        pipeline.reset();
        const auto now = std::chrono::steady_clock::now();
        if (!refusal.empty() && now - refusedAt < kReconnectPause && connects == connectsAtRefusal) {
            failure = std::make_exception_ptr(StoreUnavailable(refusal));
            return nullptr;
        }
        try {
            if (writes) {
                pipeline = PostgresPipeline::Open(loop, uri, {WriteChecked(true, false), WriteChecked(false, false), WriteChecked(true, true),
                                                   WriteChecked(false, true)}, true,
                                                  {"SET tossway.packs_owned = on"});
            } else {
                pipeline = PostgresPipeline::Open(
                    loop, uri,
                    {kSelectUser, "SELECT 1 FROM moved_ids WHERE id_hash = $1", kSelectUserToWrite, kSelectPackedUser,
                     kSelectPackedUserToWrite});
            }
            refusal.clear();
        } catch (const StoreUnavailable& e) {
            refusedAt = now;
            refusal = e.what();
            connectsAtRefusal = connects;
            failure = std::current_exception();
        }
        return pipeline;
    }
};

PostgresStore::LoopConnections& PostgresStore::OnThisLoop() {
    auto& slot = EventLoop::Current()->Slot(this);
    if (!slot) slot = std::make_shared<LoopConnections>();
    return *static_cast<LoopConnections*>(slot.get());
}

namespace {

std::exception_ptr PipelineFailure(const std::string& error, bool lost) {
    if (lost) return std::make_exception_ptr(StoreUnavailable(error));
    return std::make_exception_ptr(std::runtime_error("postgres: " + error));
}

} // namespace

namespace {

// The account read by LoadUserLater, from the row of either read statement: answered, or when there is no such
// account, whether it moved away decides the answer.
void AnswerLoadedUser(PostgresPipeline& pipeline, const PGresult* r, const std::string& idHash,
                      Store::LoadedUser done) {
    std::optional<UserState> state;
    try {
        state = ParseUser(PgResult::View(r));
    } catch (...) {
        return done(std::current_exception(), std::nullopt, false);
    }
    if (state) return done(nullptr, std::move(state), false);
    pipeline.Send(1, {idHash},
                  [done = std::move(done)](PostgresPipeline&, const PGresult* moved, const std::string& error,
                                           bool lost) {
                      if (!moved) return done(PipelineFailure(error, lost), std::nullopt, false);
                      done(nullptr, std::nullopt, PQntuples(moved) > 0);
                  });
}

} // namespace

void PostgresStore::LoadUserLater(const std::string& idHash, LoadedUser done) {
    LoadUserOnLoop(idHash, std::move(done), false);
}

// again: the read is sent a second time, because the connection it went out on was found lost (it broke while idle,
// with the database's restart); a read changes nothing, so it may go once more on a new connection.
void PostgresStore::LoadUserOnLoop(const std::string& idHash, LoadedUser done, bool again) {
    EventLoop& loop = *EventLoop::Current();
    std::exception_ptr refused;
    const auto reader = OnThisLoop().Get(false, loop, uri_, refused, connects_);
    if (!reader) {
        loop.Post([done = std::move(done), refused] { done(refused, std::nullopt, false); });
        return;
    }
    reader->Send(3, {idHash},
                 [this, done = std::move(done), idHash, again](PostgresPipeline& pipeline, const PGresult* r,
                                                               const std::string& error, bool lost) mutable {
                     if (!r && lost && !again) return LoadUserOnLoop(idHash, std::move(done), true);
                     if (!r) return done(PipelineFailure(error, lost), std::nullopt, false);
                     if (PQntuples(r) == 0 || !PQgetisnull(r, 0, 24)) {
                         return AnswerLoadedUser(pipeline, r, idHash, std::move(done));
                     }
                     // No packed copy: the lists from their tables.
                     pipeline.Send(0, {idHash},
                                   [done = std::move(done), idHash](PostgresPipeline& pipeline, const PGresult* r,
                                                                    const std::string& error, bool lost) mutable {
                                       if (!r) return done(PipelineFailure(error, lost), std::nullopt, false);
                                       AnswerLoadedUser(pipeline, r, idHash, std::move(done));
                                   });
                 });
}

// One write of an account on an event loop, from its read to its commit.
struct PostgresStore::LoopWrite {
    std::string idHash, key;
    TimePoint notBefore, now;
    Transaction fn;
    Transacted done;
    int attempts = 0;    // writes that found the account changed since it was read
    bool reread = false; // the read was sent again once after its connection broke (reads change nothing)
    bool full = false;   // read with the lists from their tables (the row had no packed copy)
};

namespace {

template <class T>
std::string ArrayOf(const std::vector<T>& values) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        if constexpr (std::is_same_v<T, std::string>) {
            out += '"';
            for (char ch : values[i]) {
                if (ch == '"' || ch == '\\') out += '\\';
                out += ch;
            }
            out += '"';
        } else if constexpr (std::is_floating_point_v<T>) {
            out += *P(double(values[i]));
        } else {
            out += std::to_string(values[i]);
        }
    }
    return out + "}";
}

// The last of each key's entries, in the order the keys first came: one statement may not upsert a row twice.
template <class K, class V>
std::vector<std::pair<K, V>> LastOfEach(const std::vector<std::pair<K, V>>& entries) {
    std::vector<std::pair<K, V>> out;
    for (const auto& [k, v] : entries) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == k; });
        if (it == out.end()) {
            out.emplace_back(k, v);
        } else {
            it->second = v;
        }
    }
    return out;
}

template <class T>
std::vector<T> Distinct(const std::vector<T>& values) {
    std::vector<T> out;
    for (const T& v : values) {
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
}

// The checked write's parameters for the account's state a after ch, written over version.
std::vector<Param> CheckedWriteParams(const UserState& a, const UserChange& ch, std::int64_t version, TimePoint now) {
    std::vector<Param> p = {P(a.userId),
                            P(version),
                            P(a.gamePoint),
                            P(a.diamond),
                            P(a.memoryPoint),
                            P(a.videoSkipTicket),
                            P(a.timeTicketShort),
                            P(a.timeTicketMidium),
                            P(a.timeTicketLong),
                            P(a.gameOutTime),
                            P(a.useAirFlowTime),
                            P(a.useBoostTime),
                            P(a.pointGetVideoTime),
                            P(a.diamondGetVideoTime),
                            P(a.adDiamondGrantTime),
                            P(a.lastLoginTime),
                            P(PackLists(a))};
    auto pairs = [&p](const auto& entries) {
        const auto last = LastOfEach(entries);
        std::vector<decltype(last[0].first)> keys;
        std::vector<decltype(last[0].second)> values;
        for (const auto& [k, v] : last) {
            keys.push_back(k);
            values.push_back(v);
        }
        p.push_back(ArrayOf(keys));
        p.push_back(ArrayOf(values));
    };
    pairs(ch.cupUpserts);                          // $18, $19
    p.push_back(ArrayOf(Distinct(ch.stageObjeInserts))); // $20
    p.push_back(ArrayOf(Distinct(ch.decoObjeInserts)));  // $21
    pairs(ch.throwPositionUpserts);                // $22, $23
    p.push_back(ArrayOf(Distinct(ch.ballInserts)));      // $24
    pairs(ch.skillUpserts);                        // $25, $26
    p.push_back(ArrayOf(Distinct(ch.missionInserts)));   // $27
    std::vector<int> before, after, items;
    std::vector<std::string> reasons, kinds, fields;
    for (const auto& m : ch.diamondMovements) {
        before.push_back(m.before);
        after.push_back(m.after);
        reasons.push_back(m.reason);
        items.push_back(m.itemId);
    }
    for (const auto& h : ch.histories) {
        kinds.push_back(h.kind);
        fields.push_back(h.fields);
    }
    p.push_back(ArrayOf(before));  // $28
    p.push_back(ArrayOf(after));   // $29
    p.push_back(ArrayOf(reasons)); // $30
    p.push_back(ArrayOf(items));   // $31
    p.push_back(ArrayOf(kinds));   // $32
    p.push_back(P(Micros(now)));   // $33
    p.push_back(ArrayOf(fields));  // $34
    std::vector<KeptAnswer> kept;
    for (const auto& k : ch.keptAnswers) {
        auto it = std::find_if(kept.begin(), kept.end(), [&](const KeptAnswer& e) { return e.key == k.key; });
        if (it == kept.end()) {
            kept.push_back(k);
        } else {
            *it = k;
        }
    }
    std::vector<std::string> keys, prints, bodies, types;
    std::vector<int> statuses;
    for (const auto& k : kept) {
        keys.push_back(k.key);
        prints.push_back(k.fingerprint);
        statuses.push_back(k.status);
        bodies.push_back(Hex(k.body));
        types.push_back(k.contentType);
    }
    p.push_back(ArrayOf(keys));     // $35
    p.push_back(ArrayOf(prints));   // $36
    p.push_back(ArrayOf(statuses)); // $37
    p.push_back(ArrayOf(bodies));   // $38
    p.push_back(ArrayOf(types));    // $39
    if (ch.installReferrer) {       // $40 .. $42
        p.push_back(P(ch.installReferrer->referrer));
        p.push_back(P(ch.installReferrer->clickDatetime));
        p.push_back(P(ch.installReferrer->installBeginDatetime));
    } else {
        p.insert(p.end(), 3, std::nullopt);
    }
    return p;
}

} // namespace

// The account's writes on one loop run one after another (they would only find each other's change and run again);
// different accounts' writes share the loop's commits.
void PostgresStore::TransactLater(const std::string& idHash, const std::string& repeatKey, TimePoint notBefore,
                                  Transaction fn, TimePoint now, Transacted done) {
    auto w = std::make_shared<LoopWrite>(LoopWrite{idHash, repeatKey, notBefore, now, std::move(fn), std::move(done)});
    auto& queue = OnThisLoop().writing[idHash];
    queue.push_back(w);
    if (queue.size() > 1) return;
    EventLoop::Current()->Post([this, w] { StartWrite(w); }); // never from within TransactLater
}

void PostgresStore::StartWrite(const std::shared_ptr<LoopWrite>& w) {
    std::exception_ptr refused;
    const auto reader = OnThisLoop().Get(false, *EventLoop::Current(), uri_, refused, connects_);
    if (!reader) return FinishWrite(w, refused, false, false);
    reader->Send(w->full ? 2 : 4, {w->idHash, w->key.empty() ? Param() : P(w->key), P(Micros(w->notBefore))},
                 [this, w](PostgresPipeline&, const PGresult* r, const std::string& error, bool lost) {
                     if (r) return WriteRead(w, r);
                     if (lost && !w->reread) { // a connection that broke while idle: once more on a new one
                         w->reread = true;
                         return StartWrite(w);
                     }
                     FinishWrite(w, PipelineFailure(error, lost), false, false);
                 });
}

// The account has been read: fn runs on it, and its change goes to the loop's next commit.
void PostgresStore::WriteRead(const std::shared_ptr<LoopWrite>& w, const void* result) {
    const PgResult u = PgResult::View(static_cast<const PGresult*>(result));
    if (u.Rows() == 0) { // no such account: whether it moved away decides the answer
        std::exception_ptr refused;
        const auto reader = OnThisLoop().Get(false, *EventLoop::Current(), uri_, refused, connects_);
        if (!reader) return FinishWrite(w, refused, false, false);
        reader->Send(1, {w->idHash}, [this, w](PostgresPipeline&, const PGresult* moved, const std::string& error,
                                               bool lost) {
            if (!moved) return FinishWrite(w, PipelineFailure(error, lost), false, false);
            FinishWrite(w, nullptr, false, PQntuples(moved) > 0);
        });
        return;
    }
    if (!w->full && u.Null(0, 24)) { // no packed copy: read again with the lists from their tables
        w->full = true;
        return StartWrite(w);
    }
    std::optional<UserState> state;
    std::int64_t version = 0;
    std::optional<KeptAnswer> kept;
    UserChange change;
    try {
        state = ParseUser(u);
        version = u.Int(0, 25);
        if (!u.Null(0, 26)) kept = KeptAnswer{w->key, u.Text(0, 26), int(u.Int(0, 27)), Unhex(u.Text(0, 28)), u.Text(0, 29)};
        const KeptAnswerFinder find = [&](std::int64_t, const std::string& key, TimePoint) {
            return key == w->key ? kept : std::nullopt;
        };
        w->fn(*state, change, find);
    } catch (...) {
        return FinishWrite(w, std::current_exception(), false, false);
    }
    if (change.Empty()) return FinishWrite(w, nullptr, true, false);
    std::exception_ptr refused;
    const auto writer = OnThisLoop().Get(true, *EventLoop::Current(), uri_, refused, connects_);
    if (!writer) return FinishWrite(w, refused, false, false);
    ++counters_.transactions;
    const bool rowOnly = !ListsChange(change) && change.diamondMovements.empty() && change.histories.empty() &&
                         change.keptAnswers.empty() && !change.installReferrer;
    std::vector<Param> params = CheckedWriteParams(*state, change, version, w->now);
    if (rowOnly) params.resize(17);
    writer->Send(
        (w->attempts < kSkippingWrites ? 0 : 1) + (rowOnly ? 2 : 0), params,
        [this, w](PostgresPipeline&, const PGresult* r, const std::string& error, bool lost) {
            if (!r) return FinishWrite(w, PipelineFailure(error, lost), false, false);
            if (PQntuples(r) == 1 && std::string(PQgetvalue(r, 0, 0)) == "1") {
                PurgeDue(w->now);
                return FinishWrite(w, nullptr, true, false);
            }
            // Another change of the account came between the read and the write: nothing was written.
            ++counters_.retries;
            if (++w->attempts >= kMaxWriteAttempts) {
                return FinishWrite(w, std::make_exception_ptr(std::runtime_error("postgres: the account kept changing")),
                                   false, false);
            }
            StartWrite(w);
        },
        state->userId);
}

void PostgresStore::FinishWrite(const std::shared_ptr<LoopWrite>& w, std::exception_ptr failure, bool found,
                                bool moved) {
    auto& writing = OnThisLoop().writing;
    const auto it = writing.find(w->idHash);
    if (it != writing.end()) {
        if (!it->second.empty() && it->second.front() == w) it->second.pop_front();
        if (it->second.empty()) {
            writing.erase(it);
        } else {
            EventLoop::Current()->Post([this, next = it->second.front()] { StartWrite(next); });
        }
    }
    w->done(failure, found, moved);
}

void PostgresStore::Apply(const UserState& after, const UserChange& change, TimePoint now) {
    InTransaction(counters_, [this] { return Acquire(); },
                  [&](Connection& c) {
                      c.QueueWrites();
                      WriteUserRows(c, after, change, now);
                      return 0;
                  });
}

namespace {

std::optional<KeptAnswer> FindKept(auto& c, std::int64_t userId, const std::string& key, TimePoint notBefore) {
    PgResult r = c.Run("SELECT fingerprint, status, encode(body, 'hex'), content_type FROM kept_answers "
                       "WHERE user_id = $1 AND key = $2 AND created_at >= $3",
                       {P(userId), P(key), P(Micros(notBefore))});
    if (r.Rows() == 0) return std::nullopt;
    return KeptAnswer{key, r.Text(0, 0), int(r.Int(0, 1)), Unhex(r.Text(0, 2)), r.Text(0, 3)};
}

} // namespace

std::optional<KeptAnswer> PostgresStore::FindKeptAnswer(std::int64_t userId, const std::string& key,
                                                        TimePoint notBefore) {
    auto c = Acquire();
    return FindKept(*c.operator->(), userId, key, notBefore);
}

bool PostgresStore::Transact(const std::string& idHash, const Transaction& fn, TimePoint now) {
    const bool found = InTransaction(counters_, [this] { return Acquire(); },
                                     [&](Connection& c) {
                                         bool packed = false;
                                         std::optional<UserState> state = ReadUserRows(c, idHash, true, &packed);
                                         if (!state) return false;
                                         UserChange change;
                                         const KeptAnswerFinder find = [&c](std::int64_t userId, const std::string& key,
                                                                            TimePoint notBefore) {
                                             return FindKept(c, userId, key, notBefore);
                                         };
                                         fn(*state, change, find);
                                         if (!change.Empty() || !packed) {
                                             c.QueueWrites(); // sent with COMMIT
                                             WriteUserRows(c, *state, change, now, !packed);
                                         }
                                         return true;
                                     });
    if (found) PurgeDue(now);
    return found;
}

void PostgresStore::PurgeDue(TimePoint now) {
    std::lock_guard lock(purgeMutex_);
    if (purgeAt_ || (lastPurge_ && now - *lastPurge_ < kPurgeInterval)) return;
    purgeAt_ = now;
    lastPurge_ = now;
    purgeWake_.notify_one();
}

// Every process purges on its own; two deleting at once skip each other's rows (SKIP LOCKED), and a row a
// request is writing again is left for the next time.
void PostgresStore::PurgeLoop() {
    std::unique_lock lock(purgeMutex_);
    while (true) {
        purgeWake_.wait(lock, [&] { return stopping_ || purgeAt_; });
        if (stopping_) return;
        const TimePoint now = *purgeAt_;
        lock.unlock();
        try {
            auto c = Acquire();
            const Param limit = P(kPurgeBatch);
            const Param before = P(Micros(now - kKeptAnswerLifetime));
            while (!stopping_ &&
                   c->Run("DELETE FROM kept_answers WHERE (user_id, key) IN (SELECT user_id, key FROM kept_answers "
                          "WHERE created_at < $1 ORDER BY created_at LIMIT $2 FOR UPDATE SKIP LOCKED) RETURNING 1",
                          {before, limit})
                           .Rows() == kPurgeBatch) {}
            while (!stopping_ &&
                   c->Run("DELETE FROM rate_buckets WHERE (scope, address) IN (SELECT scope, address FROM "
                          "rate_buckets WHERE full_at < (extract(epoch FROM clock_timestamp()) * 1e6)::bigint "
                          "ORDER BY full_at LIMIT $1 FOR UPDATE SKIP LOCKED) RETURNING 1",
                          {limit})
                           .Rows() == kPurgeBatch) {}
        } catch (const std::exception&) {
            // The database is away or busy: the next commit after the interval tries again.
        }
        lock.lock();
        purgeAt_.reset();
    }
}

bool PostgresStore::TakeRateToken(const std::string& scope, const std::string& address, double burst,
                                  double perSecond) {
    // One statement: the bucket's row lock puts the processes' takes of one address one after another, and each
    // sees the tokens the previous take left.
    auto c = Acquire();
    return c->Run("INSERT INTO rate_buckets AS b (scope, address, tokens, updated, full_at) "
                  "SELECT $1, $2, $3::float8 - 1, t.now, t.now + (1e6 / $4::float8)::bigint FROM "
                  "(SELECT (extract(epoch FROM clock_timestamp()) * 1e6)::bigint AS now) t "
                  "ON CONFLICT (scope, address) DO UPDATE SET "
                  "tokens = least($3, b.tokens + greatest(0, excluded.updated - b.updated) * $4 / 1e6) - 1, "
                  "updated = excluded.updated, "
                  "full_at = excluded.updated + ((1 + $3 - least($3, b.tokens + greatest(0, excluded.updated - "
                  "b.updated) * $4 / 1e6)) * 1e6 / $4)::bigint "
                  "WHERE least($3, b.tokens + greatest(0, excluded.updated - b.updated) * $4 / 1e6) >= 1 "
                  "RETURNING 1",
                  {P(scope), P(address), P(burst), P(std::max(perSecond, 1e-6))})
               .Rows() > 0;
}

void PostgresStore::InsertAnalyticsHit(const std::string& hitType, const std::string& query, TimePoint now) {
    auto c = Acquire();
    // A single statement commits by itself, so no transaction is opened and a conflict is not
    // retried.
    c->Run("INSERT INTO analytics_hits (hit_type, query, received_at) VALUES ($1, $2, $3)",
           {P(hitType), P(query), P(Micros(now))});
}

void PostgresStore::ForEachAnalyticsHit(const std::function<void(const StoredAnalyticsHit&)>& visit) {
    auto c = Acquire();
    // In pages, so a large table never sits whole in memory.
    std::int64_t after = 0;
    while (true) {
        // Each page starts after the last id seen, not at a row offset, so rows added meanwhile do
        // not shift it. Identity values start at 1, so 0 begins before the first row.
        PgResult r = c->Run("SELECT id, hit_type, query, received_at FROM analytics_hits WHERE id > $1 ORDER BY id "
                            "LIMIT 10000",
                            {P(after)});
        if (r.Rows() == 0) break;
        for (int i = 0; i < r.Rows(); ++i) {
            // The lease is held during the whole walk. A visitor that calls back into the store
            // takes a second connection and would block with a pool of one.
            visit(StoredAnalyticsHit{r.Text(i, 1), r.Text(i, 2), FromMicros(r.Int(i, 3))});
            after = r.Int(i, 0);
        }
    }
}

void PostgresStore::SetDebug(const std::string& idHash, bool debug) {
    auto c = Acquire();
    // An unknown hash matches no row, and the call then ends without an error.
    c->Run("UPDATE users SET debug = $2 WHERE id_hash = $1", {P(idHash), P(debug ? 1 : 0)});
}

bool PostgresStore::Ping() {
    for (int attempt = 0; attempt < 2; ++attempt) { // the second on a fresh connection, if the idle one broke
        try {
            auto c = Acquire();
            c->Query("SELECT 1");
            return true;
        } catch (const std::exception&) {}
    }
    return false;
}

std::string PostgresStore::QueryText(const std::string& sql) {
    auto c = Acquire();
    PgResult r = c->Query(sql);
    // Gives the first column of the first row. No rows, a NULL and an empty text look the same to
    // the caller.
    return r.Rows() && !r.Null(0, 0) ? r.Text(0, 0) : std::string();
}

} // namespace TosswayServer

namespace TosswayServer {

std::optional<PoolStats> PostgresStore::Pool() {
    std::lock_guard lock(mutex_);
    return PoolStats{poolSize_, open_, open_ - int(idle_.size()), waiting_, dropped_};
}

void PostgresStore::ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                               const std::function<void(const Row&)>& visit) {
    // '?' placeholders become $1, $2, ... (the reports' SQL holds no '?' of its own).
    std::string text;
    int n = 0;
    for (char ch : sql) {
        if (ch == '?')
            text += "$" + std::to_string(++n);
        else
            text += ch;
    }
    if (n != int(params.size())) throw std::logic_error("a report's query has the wrong number of parameters");
    auto c = Acquire();
    c->Exec("BEGIN TRANSACTION READ ONLY");
    try {
        std::vector<Param> values(params.begin(), params.end());
        PgResult r = c->QueryWith(text, values);
        c->Exec("COMMIT");
        Row row;
        for (int i = 0; i < r.Rows(); ++i) {
            row.assign(std::size_t(r.Columns()), std::nullopt);
            for (int col = 0; col < r.Columns(); ++col) {
                if (!r.Null(i, col)) row[std::size_t(col)] = r.Text(i, col);
            }
            visit(row);
        }
    } catch (const StoreUnavailable&) {
        throw;
    } catch (...) {
        try {
            c->Exec("ROLLBACK");
        } catch (...) {}
        throw;
    }
}

} // namespace TosswayServer

namespace TosswayServer {

void PostgresStore::PutTransferCode(std::int64_t userId, const StoredTransferCode& code) {
    auto c = Acquire();
    ++counters_.transactions;
    c->Run("INSERT INTO transfer_codes (user_id, code_hash, expires_at) VALUES ($1, $2, $3) "
           "ON CONFLICT (user_id) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at, "
           "redeemed_id_hash = NULL",
           {P(userId), P(code.codeHash), P(Micros(code.expiresAt))});
}

std::optional<StoredTransferCode> PostgresStore::FindTransferCode(std::int64_t userId) {
    auto c = Acquire();
    PgResult r = c->Run("SELECT code_hash, expires_at, COALESCE(redeemed_id_hash, '') FROM transfer_codes "
                        "WHERE user_id = $1",
                        {P(userId)});
    if (r.Rows() == 0) return std::nullopt;
    return StoredTransferCode{r.Text(0, 0), FromMicros(r.Int(0, 1)), r.Text(0, 2)};
}

// The account's row lock is taken first, as every request of the account takes it, so a move waits for the
// account's running request and the requests after it find the new id hash.
AccountMoveResult PostgresStore::MoveAccount(std::int64_t userId, const std::string& codeHash,
                                             const std::string& newIdHash, TimePoint now) {
    return InTransaction(
        counters_, [this] { return Acquire(); },
        [&](Connection& c) -> AccountMoveResult {
            PgResult old = c.Run("SELECT id_hash FROM users WHERE user_id = $1 FOR UPDATE", {P(userId)});
            if (old.Rows() == 0) return {};
            const std::string oldHash = old.Text(0, 0);
            PgResult code = c.Run("SELECT COALESCE(redeemed_id_hash, '') FROM transfer_codes "
                                  "WHERE user_id = $1 AND code_hash = $2 FOR UPDATE",
                                  {P(userId), P(codeHash)});
            if (code.Rows() == 0) return {};
            if (const std::string redeemedFor = code.Text(0, 0); !redeemedFor.empty())
                return {redeemedFor == newIdHash && oldHash == newIdHash ? AccountMove::AlreadyMoved
                                                                         : AccountMove::Refused,
                        {}};
            if (c.Run("SELECT 1 FROM users WHERE id_hash = $1", {P(newIdHash)}).Rows() > 0) throw AccountIdTaken();
            c.Run("INSERT INTO moved_ids (id_hash, user_id, moved_at) VALUES ($1, $2, $3)",
                  {P(oldHash), P(userId), P(Micros(now))});
            c.Run("UPDATE users SET id_hash = $2 WHERE user_id = $1", {P(userId), P(newIdHash)});
            c.Run("UPDATE transfer_codes SET redeemed_id_hash = $2 WHERE user_id = $1", {P(userId), P(newIdHash)});
            return {AccountMove::Moved, oldHash};
        });
}

bool PostgresStore::WasMoved(const std::string& idHash) {
    auto c = Acquire();
    return c->Run("SELECT 1 FROM moved_ids WHERE id_hash = $1", {P(idHash)}).Rows() > 0;
}

} // namespace TosswayServer

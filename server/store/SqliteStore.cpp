/*
 * Keeps accounts, kept answers and analytics hits in one SQLite database through a single
 * connection that mutex_ guards. The constructor opens the file, brings its schema up to date and
 * only then starts the committer thread. Account changes go through a queue: Apply and ApplyLater
 * add a PendingWrite, CommitLoop takes the whole queue, and CommitBatch writes it in one
 * transaction before the waiters and callbacks get their results. Registration, reads, analytics
 * and reports skip the queue and take mutex_ on the calling thread. queueMutex_ guards just the
 * queue and its flags, and is free while a batch commits.
 */
#include "server/store/SqliteStore.h"

#include "server/store/SharedSchema.h"
#include "server/store/SqliteSchema.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <stdexcept>

namespace TosswayServer {
namespace {

// Times are stored as plain integers, so the SQL comparisons on created_at are integer
// comparisons; FromMicros reads the number back as microseconds since the epoch.
std::int64_t Micros(TimePoint t) { return t.time_since_epoch().count(); }
TimePoint FromMicros(std::int64_t v) { return TimePoint(std::chrono::microseconds(v)); }

} // namespace

// Owns one prepared statement for repeated use: bind, step, read columns, then Done() before the
// next bind. It borrows the connection, so it has to be destroyed before db_ is closed. Failures
// of prepare, bind and step become std::runtime_error.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, std::int64_t v) {
        Check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    // Without this overload an int argument would be ambiguous, since it converts equally well to
    // int64 and to double.
    Statement& Bind(int i, int v) { return Bind(i, std::int64_t(v)); }
    Statement& Bind(int i, double v) {
        Check(sqlite3_bind_double(stmt_, i, v));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the string may be a
    // temporary that dies before Step(). The length is passed explicitly, so a zero byte does not
    // end the value.
    Statement& Bind(int i, const std::string& v) {
        Check(sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindBlob(int i, const std::string& v) {
        Check(sqlite3_bind_blob(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // An empty optional is stored as NULL, and Time() turns NULL back into an empty optional, so
    // "never happened" stays distinct from the epoch (0).
    Statement& Bind(int i, const std::optional<TimePoint>& v) {
        Check(v ? sqlite3_bind_int64(stmt_, i, Micros(*v)) : sqlite3_bind_null(stmt_, i));
        return *this;
    }
    // True while a row is available; the statement is reset by Done() or the next bind after a reset.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The message is copied before Done(), because later calls on the connection may overwrite
        // SQLite's error text.
        const std::string message = sqlite3_errmsg(db_);
        Done();
        throw std::runtime_error("sqlite step: " + message);
    }
    // For statements that return no rows. The reset is what lets a cached statement be bound
    // again: SQLite refuses to bind one that has been stepped and not reset.
    void Run() {
        Step();
        Done();
    }
    // Besides allowing the next bind, the reset ends the read a half-finished SELECT would
    // otherwise hold open. Clearing the bindings keeps old values from leaking into a later use
    // that leaves a parameter unbound.
    void Done() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string Text(int col) const {
        // Reading the column as a blob with its byte count keeps embedded zero bytes. SQLite gives
        // a null pointer for NULL and for an empty blob, so both come back as an empty string.
        const auto* p = sqlite3_column_blob(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::optional<TimePoint> Time(int col) const {
        if (sqlite3_column_type(stmt_, col) == SQLITE_NULL) return std::nullopt;
        return FromMicros(Int(col));
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

SqliteStore::SqliteStore(const std::string& path, Sync sync) {
    // The file is created here first because SQLite would otherwise choose the permissions itself;
    // an empty file is a valid new database to it. ":memory:" is left out, or a real file of that
    // name would appear.
    if (path != ":memory:" && ::access(path.c_str(), F_OK) != 0) {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot create the database file " + path + ": " + std::strerror(errno));
        ::close(fd);
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the error
        // text and still has to be closed; it is null only when memory ran out, and closing null
        // does nothing.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open the database " + path + ": " + message);
    }
    // Another process holding the lock is waited for up to 5000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    try {
        Exec("PRAGMA journal_mode=WAL");
        Exec(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        // The server is the only process on its file: holding the lock for good spares every transaction its file
        // locking calls (about half the cost of a commit). A second process cannot open the file while it runs.
        Exec("PRAGMA locking_mode=EXCLUSIVE");
        Migrate(path);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here. Statements go first, because sqlite3_close refuses a connection that still has
        // unfinalized ones.
        statements_.clear();
        sqlite3_close(db_);
        throw;
    }
    // Started last: until here the constructor has db_ to itself and needs no lock, and no running
    // thread has to be joined if an earlier step throws.
    committer_ = std::thread([this] { CommitLoop(); });
}

// Runs from the constructor, before any other thread can reach the store, so it uses the unlocked
// helpers without holding mutex_.
void SqliteStore::Migrate(const std::string& path) {
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    std::string text = QueryTextUnlocked("SELECT version FROM schema_version");
    if (text.empty()) {
        // Before the migrations the version lived only in user_version (0 for a new file, 1 as first shipped).
        text = QueryTextUnlocked("PRAGMA user_version");
        Exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(std::stoi(text)) + ")").c_str());
    }
    // The stored number decides which migrations run. A new file reads 0, so every migration above
    // 0 is applied; a file whose user_version is 1 gets 1 recorded and starts with version 2.
    int version = std::stoi(text);
    if (version > LatestSchemaVersion()) {
        throw std::runtime_error("the database " + path + " has schema version " + text +
                                 ", newer than this server's " + std::to_string(LatestSchemaVersion()) +
                                 "; start a newer server");
    }
    // The list has to be in ascending order. Each migration commits together with both version
    // marks, so an interrupted upgrade resumes where it stopped: from version 2 with 3 and 4
    // pending, a failure in 4 leaves the file at 3, and the next start runs only 4.
    for (const Migration& m : SqliteMigrations()) {
        if (m.version <= version) continue;
        Exec("BEGIN");
        try {
            Exec(m.sql);
            Exec(("UPDATE schema_version SET version = " + std::to_string(m.version)).c_str());
            Exec(("PRAGMA user_version=" + std::to_string(m.version)).c_str());
            Exec("COMMIT");
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
        version = m.version;
    }
}

// Takes the last entry, so the list must be non-empty and end with the highest version.
int SqliteStore::LatestSchemaVersion() { return SqliteMigrations().back().version; }

SqliteStore::~SqliteStore() {
    {
        // The flag is set under queueMutex_, so the committer cannot check it, miss the change and
        // then go to sleep.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    committer_.join(); // it commits what is still queued first
    // By now the committer is gone and nothing uses the statements; they are finalized before the
    // close, which would fail with any left.
    statements_.clear();
    sqlite3_close(db_);
}

// Runs SQL whose rows nobody needs; the text may hold several statements. Callers hold mutex_, or
// run in the constructor. SQLite allocates the error text, so it is copied before being freed.
void SqliteStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

std::string SqliteStore::QueryText(const std::string& sql) {
    std::lock_guard lock(mutex_);
    return QueryTextUnlocked(sql);
}

std::string SqliteStore::QueryTextUnlocked(const std::string& sql) {
    std::string result;
    auto callback = [](void* out, int columns, char** values, char**) {
        if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
        // A non-zero return stops sqlite3_exec after the first row and makes it report
        // SQLITE_ABORT, which is why that code counts as success below. No row and a NULL value
        // both leave the result empty.
        return 1; // first row only
    };
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), callback, &result, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK && rc != SQLITE_ABORT) throw std::runtime_error("sqlite query failed: " + sql);
    return result;
}

// Statements are keyed by the address of their literal; every caller passes a literal of this file.
SqliteStore::Statement& SqliteStore::Prepare(const char* sql) {
    // The map compares pointers, not text. A temporary buffer must not be passed: its address
    // could later hold other SQL and fetch the wrong statement. The same call site gets the same
    // Statement object each time, so one use must be finished with Done() before the next begins.
    auto it = statements_.find(sql);
    if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    return *it->second;
}

// Registers an account in one transaction: the users row first, then the rows of its starting
// state through WriteRows. Either all of it is stored or none. Throws AccountIdTaken when the hash
// already exists.
std::int64_t SqliteStore::CreateUser(const std::string& idHash, const RegisterInfo& info, const UserState& initial) {
    std::lock_guard lock(mutex_);
    ++counters_.transactions;
    Exec("BEGIN IMMEDIATE");
    try {
        // Inside the write transaction, so no other registration can take the hash between check and insert.
        Statement& existing = Prepare("SELECT 1 FROM users WHERE id_hash = ?1").Bind(1, idHash);
        // The lookup is reset before the throw, so the cached statement is ready for the next
        // registration.
        const bool taken = existing.Step();
        existing.Done();
        if (taken) throw AccountIdTaken();
        static const std::string insert = std::string("INSERT INTO users (") + SharedSchema::kNewUserColumns +
                                          ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
        // The string is static so its c_str() keeps one address for the whole run, as the
        // statement cache needs. The fourteen binds have to follow the column order of
        // kNewUserColumns.
        Prepare(insert.c_str())
            .Bind(1, idHash)
            .Bind(2, info.language)
            .Bind(3, info.appVer)
            .Bind(4, info.os)
            .Bind(5, info.model)
            .Bind(6, initial.gamePoint)
            .Bind(7, initial.diamond)
            .Bind(8, initial.memoryPoint)
            .Bind(9, initial.videoSkipTicket)
            .Bind(10, initial.timeTicketShort)
            .Bind(11, initial.timeTicketMidium)
            .Bind(12, initial.timeTicketLong)
            .Bind(13, initial.debug)
            .Bind(14, Micros(initial.insertTime))
            .Run();
        UserState withId = initial;
        // Read at once, because the inserts in WriteRows would replace the connection's last
        // rowid. The rows that follow need this id, which the caller's initial state does not
        // have.
        withId.userId = sqlite3_last_insert_rowid(db_);
        WriteRows(withId, StartingRows(initial), initial.insertTime);
        Exec("COMMIT");
        return withId.userId;
    } catch (...) {
        RollbackIfOpen();
        throw;
    }
}

// A failed statement or COMMIT (a full disk, an I/O error) may already have ended the transaction; rolling back
// again would fail too and hide the cause, so only an open transaction is rolled back, and its own failure is
// left out of the error that reaches the caller.
void SqliteStore::RollbackIfOpen() {
    // SQLite reports autocommit as off exactly while a transaction is open.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<KeptAnswer> SqliteStore::FindKeptAnswer(std::int64_t userId, const std::string& key,
                                                      TimePoint notBefore) {
    // The bound is inclusive: an answer created exactly at notBefore still counts. Nothing found
    // gives an empty optional.
    std::lock_guard lock(mutex_);
    auto& q = Prepare("SELECT fingerprint, status, body, content_type FROM kept_answers "
                      "WHERE user_id = ?1 AND key = ?2 AND created_at >= ?3");
    q.Bind(1, userId).Bind(2, key).Bind(3, Micros(notBefore));
    std::optional<KeptAnswer> kept;
    if (q.Step()) kept = KeptAnswer{key, q.Text(0), int(q.Int(1)), q.Text(2), q.Text(3)};
    q.Done();
    return kept;
}

void SqliteStore::DropExpiredAnswers(TimePoint now) {
    // Sweeps at most once an hour, so most commits pay only this comparison: after a sweep at
    // 10:00 a call at 10:59 returns here and one at 11:00 deletes. The delete uses a strict "<",
    // so an answer exactly kKeptAnswerLifetime old stays, matching the ">=" in Repeats.
    if (now - lastExpiry_ < std::chrono::hours(1)) return;
    Prepare("DELETE FROM kept_answers WHERE created_at < ?1").Bind(1, Micros(now - kKeptAnswerLifetime)).Run();
    lastExpiry_ = now;
}

std::optional<UserState> SqliteStore::LoadUser(const std::string& idHash) {
    // Held across all the queries, so no commit can land between them and the account is read as
    // one consistent state.
    std::lock_guard lock(mutex_);
    UserState s;
    {
        auto& q = Prepare("SELECT user_id, game_point, diamond, memory_point, video_skip_ticket, time_ticket_short, "
                          "time_ticket_midium, time_ticket_long, debug, insert_time, game_out_time, use_air_flow_time, "
                          "use_boost_time, point_get_video_time, diamond_get_video_time, ad_diamond_grant_time, "
                          "last_login_time FROM users WHERE id_hash = ?1");
        q.Bind(1, idHash);
        if (!q.Step()) {
            q.Done();
            return std::nullopt;
        }
        // The indexes follow the SELECT list above, counting from 0; a column added in the middle
        // shifts all those after it.
        s.userId = q.Int(0);
        s.gamePoint = q.Text(1);
        s.diamond = int(q.Int(2));
        s.memoryPoint = int(q.Int(3));
        s.videoSkipTicket = int(q.Int(4));
        s.timeTicketShort = int(q.Int(5));
        s.timeTicketMidium = int(q.Int(6));
        s.timeTicketLong = int(q.Int(7));
        s.debug = int(q.Int(8));
        s.insertTime = FromMicros(q.Int(9));
        s.gameOutTime = q.Time(10);
        s.useAirFlowTime = q.Time(11);
        s.useBoostTime = q.Time(12);
        s.pointGetVideoTime = q.Time(13);
        s.diamondGetVideoTime = q.Time(14);
        s.adDiamondGrantTime = q.Time(15);
        s.lastLoginTime = q.Time(16);
        q.Done();
    }
    // Reads two-column rows into a vector of pairs, casting the second value to that vector's own
    // type. Integer levels pass through double unchanged, so one helper serves both levels and
    // rates.
    auto pairs = [&](const char* sql, auto& out) {
        auto& q = Prepare(sql);
        q.Bind(1, s.userId);
        while (q.Step())
            out.emplace_back(int(q.Int(0)),
                             static_cast<typename std::decay_t<decltype(out)>::value_type::second_type>(q.Real(1)));
        q.Done();
    };
    auto ids = [&](const char* sql, std::vector<int>& out) {
        auto& q = Prepare(sql);
        q.Bind(1, s.userId);
        while (q.Step()) out.push_back(int(q.Int(0)));
        q.Done();
    };
    // Ordering by rowid returns the entries in the order they were first inserted; an upsert
    // changes a row in place and keeps its position.
    pairs("SELECT cup_id, level FROM user_cups WHERE user_id = ?1 ORDER BY rowid", s.cups);
    ids("SELECT obje_id FROM user_stage_objes WHERE user_id = ?1 ORDER BY rowid", s.stageObjes);
    ids("SELECT obje_id FROM user_deco_objes WHERE user_id = ?1 ORDER BY rowid", s.decoObjes);
    pairs("SELECT position_id, best_rate FROM user_throw_positions WHERE user_id = ?1 ORDER BY rowid",
          s.throwPositions);
    ids("SELECT ball_id FROM user_balls WHERE user_id = ?1 ORDER BY rowid", s.balls);
    pairs("SELECT skill_id, level FROM user_skills WHERE user_id = ?1 ORDER BY rowid", s.skills);
    ids("SELECT mission_id FROM user_missions WHERE user_id = ?1 ORDER BY rowid", s.missions);
    return s;
}

// Writes one change and opens no transaction itself: the caller holds mutex_ and has begun one,
// which makes the whole change all-or-nothing. Account values are written as the final values in
// a, not as differences, so changes to the same account have to arrive in order.
void SqliteStore::WriteRows(const UserState& a, const UserChange& c, TimePoint now) {
    if (c.property) {
        // Leaves out debug and insert_time, so a debug flag set by SetDebug is not overwritten by
        // a later change of the account.
        Prepare("UPDATE users SET game_point = ?2, diamond = ?3, memory_point = ?4, video_skip_ticket = ?5, "
                "time_ticket_short = ?6, time_ticket_midium = ?7, time_ticket_long = ?8 WHERE user_id = ?1")
            .Bind(1, a.userId)
            .Bind(2, a.gamePoint)
            .Bind(3, a.diamond)
            .Bind(4, a.memoryPoint)
            .Bind(5, a.videoSkipTicket)
            .Bind(6, a.timeTicketShort)
            .Bind(7, a.timeTicketMidium)
            .Bind(8, a.timeTicketLong)
            .Run();
    }
    // All seven times are written together, so one that is empty in a clears its column to NULL.
    if (c.times) {
        Prepare("UPDATE users SET game_out_time = ?2, use_air_flow_time = ?3, use_boost_time = ?4, "
                "point_get_video_time = ?5, diamond_get_video_time = ?6, ad_diamond_grant_time = ?7, "
                "last_login_time = ?8 WHERE user_id = ?1")
            .Bind(1, a.userId)
            .Bind(2, a.gameOutTime)
            .Bind(3, a.useAirFlowTime)
            .Bind(4, a.useBoostTime)
            .Bind(5, a.pointGetVideoTime)
            .Bind(6, a.diamondGetVideoTime)
            .Bind(7, a.adDiamondGrantTime)
            .Bind(8, a.lastLoginTime)
            .Run();
    }
    for (const auto& [cup, level] : c.cupUpserts) {
        Prepare("INSERT INTO user_cups (user_id, cup_id, level) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (user_id, cup_id) DO UPDATE SET level = excluded.level")
            .Bind(1, a.userId)
            .Bind(2, cup)
            .Bind(3, level)
            .Run();
    }
    // An id the account already has is skipped without an error, and its existing row stays as it
    // was.
    for (int id : c.stageObjeInserts) {
        Prepare("INSERT OR IGNORE INTO user_stage_objes (user_id, obje_id) VALUES (?1, ?2)")
            .Bind(1, a.userId)
            .Bind(2, id)
            .Run();
    }
    for (int id : c.decoObjeInserts) {
        Prepare("INSERT OR IGNORE INTO user_deco_objes (user_id, obje_id) VALUES (?1, ?2)")
            .Bind(1, a.userId)
            .Bind(2, id)
            .Run();
    }
    // The given rate replaces the stored one without a comparison, so a lower rate would overwrite
    // a higher one; choosing the better is up to the caller.
    for (const auto& [id, rate] : c.throwPositionUpserts) {
        Prepare("INSERT INTO user_throw_positions (user_id, position_id, best_rate) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (user_id, position_id) DO UPDATE SET best_rate = excluded.best_rate")
            .Bind(1, a.userId)
            .Bind(2, id)
            .Bind(3, double(rate))
            .Run();
    }
    for (int id : c.ballInserts) {
        Prepare("INSERT OR IGNORE INTO user_balls (user_id, ball_id) VALUES (?1, ?2)")
            .Bind(1, a.userId)
            .Bind(2, id)
            .Run();
    }
    for (const auto& [id, level] : c.skillUpserts) {
        Prepare("INSERT INTO user_skills (user_id, skill_id, level) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (user_id, skill_id) DO UPDATE SET level = excluded.level")
            .Bind(1, a.userId)
            .Bind(2, id)
            .Bind(3, level)
            .Run();
    }
    for (int id : c.missionInserts) {
        Prepare("INSERT OR IGNORE INTO user_missions (user_id, mission_id) VALUES (?1, ?2)")
            .Bind(1, a.userId)
            .Bind(2, id)
            .Run();
    }
    // The signed difference is derived here rather than passed in: a move from 100 to 70 is
    // recorded as -30. Rows are only appended, one per movement.
    for (const auto& m : c.diamondMovements) {
        Prepare(
            "INSERT INTO diamond_history (user_id, before_value, after_value, add_value, reason, item_id, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .Bind(1, a.userId)
            .Bind(2, m.before)
            .Bind(3, m.after)
            .Bind(4, m.after - m.before)
            .Bind(5, m.reason)
            .Bind(6, m.itemId)
            .Bind(7, Micros(now))
            .Run();
    }
    for (const auto& h : c.histories) {
        Prepare("INSERT INTO client_history (user_id, kind, fields, created_at) VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, a.userId)
            .Bind(2, h.kind)
            .Bind(3, h.fields)
            .Bind(4, Micros(now))
            .Run();
    }
    // A key can still have a row here when its answer has expired but the hourly sweep has not
    // reached it. The upsert replaces that row and restarts its lifetime through created_at.
    for (const auto& k : c.keptAnswers) {
        Prepare("INSERT INTO kept_answers (user_id, key, fingerprint, status, body, content_type, created_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (user_id, key) DO UPDATE SET "
                "fingerprint = excluded.fingerprint, status = excluded.status, body = excluded.body, "
                "content_type = excluded.content_type, created_at = excluded.created_at")
            .Bind(1, a.userId)
            .Bind(2, k.key)
            .Bind(3, k.fingerprint)
            .Bind(4, k.status)
            .BindBlob(5, k.body)
            .Bind(6, k.contentType)
            .Bind(7, Micros(now))
            .Run();
    }
    if (c.installReferrer) {
        Prepare("INSERT INTO install_referrer (user_id, referrer, click_datetime, install_begin_datetime, created_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5)")
            .Bind(1, a.userId)
            .Bind(2, c.installReferrer->referrer)
            .Bind(3, c.installReferrer->clickDatetime)
            .Bind(4, c.installReferrer->installBeginDatetime)
            .Bind(5, Micros(now))
            .Run();
    }
}

// Group commit: each caller queues its change and waits; whichever caller finds no commit in progress becomes
// the writer and commits everything queued so far in one transaction. Requests of one account still wait for
// their own commit (the account registry holds the account's lock meanwhile), but different accounts share
// one commit instead of paying one each.
void SqliteStore::Apply(const UserState& after, const UserChange& change, TimePoint now) {
    // An empty change costs no transaction and no wait.
    if (change.Empty()) return;
    // Lives on this thread's stack and points at the caller's objects, which works because the
    // call does not return until the committer has marked it done. An error of this change is
    // rethrown here, on the caller's thread.
    PendingWrite mine(&after, &change, now);
    std::unique_lock queue(queueMutex_);
    Enqueue(&mine);
    mine.wake.wait(queue, [&] { return mine.done; });
    if (mine.error) std::rethrow_exception(mine.error);
}

// Returns without waiting; done gets the outcome later on the committer thread. Even an empty
// change is queued, so done still runs. done must be set, since it is how CommitLoop tells these
// writes from those of Apply. It must not throw, and must not call Apply with a non-empty change,
// which would wait for the very thread it runs on.
void SqliteStore::ApplyLater(UserState after, UserChange change, TimePoint now, std::string repeatKey,
                             Applied done) {
    auto* w = new PendingWrite(nullptr, nullptr, now);
    w->repeatKey = std::move(repeatKey);
    w->ownAfter = std::move(after);
    w->ownChange = std::move(change);
    // Set after the moves, so the pointers refer to the copies this object owns; the caller's
    // arguments are gone by commit time. CommitLoop deletes the object.
    w->after = &w->ownAfter;
    w->change = &w->ownChange;
    w->later = std::move(done);
    std::lock_guard queue(queueMutex_);
    Enqueue(w);
}

// queueMutex_ must be held. The committer is woken only when it sleeps, and clearing the flag
// makes a burst of writes signal it once. If it is busy committing, it checks the queue again
// before sleeping.
void SqliteStore::Enqueue(PendingWrite* w) {
    queue_.push_back(w);
    if (committerWaits_) {
        committerWaits_ = false;
        queued_.notify_one();
    }
}

// One thread commits: it takes everything queued while its previous commit ran, commits it as one transaction, and
// answers the whole group. Under load a group is as large as what arrives during one commit, and no request's
// thread ever waits for the connection's mutex.
void SqliteStore::CommitLoop() {
    std::vector<PendingWrite*> batch;
    std::unique_lock queue(queueMutex_);
    while (true) {
        if (queue_.empty()) {
            // Checked only when the queue is empty, so everything queued before the shutdown is
            // still committed and answered.
            if (stopping_) return;
            committerWaits_ = true;
            queued_.wait(queue, [&] { return !queue_.empty() || stopping_; });
            committerWaits_ = false;
            continue;
        }
        batch.clear();
        // The swap takes the whole queue at once and hands back the emptied vector, so its memory
        // is reused from round to round.
        batch.swap(queue_);
        // Released during the commit, so that callers can queue the next group meanwhile.
        queue.unlock();
        CommitBatch(batch);
        for (PendingWrite*& w : batch) {
            if (!w->later) continue;
            // Takes over the object ApplyLater allocated; the slot is nulled so the second loop
            // skips it. The callback runs with neither lock held, but the next batch waits until
            // it returns.
            const std::unique_ptr<PendingWrite> owned(w);
            w = nullptr;
            owned->later(owned->error, owned->ownAfter, std::move(owned->kept));
        }
        queue.lock();
        for (PendingWrite* w : batch) {
            if (!w) continue;
            // Set and notified under the lock on purpose: the PendingWrite sits on the waiting
            // thread's stack and is destroyed as soon as that thread sees done, so notifying after
            // the unlock could touch a dead condition variable.
            w->done = true;
            w->wake.notify_one();
        }
    }
}

// Tells whether the write's key already has a live answer; if so its change is not written and the
// stored answer goes to the callback. It runs inside the batch's transaction, so it also sees an
// answer written by an earlier entry of the same batch.
bool SqliteStore::Repeats(PendingWrite& w) {
    // A batch that fails is run again one by one, so an answer found in the rolled-back attempt
    // must not survive into the second.
    w.kept.reset();
    if (w.repeatKey.empty()) return false;
    auto& q = Prepare("SELECT fingerprint, status, body, content_type FROM kept_answers "
                      "WHERE user_id = ?1 AND key = ?2 AND created_at >= ?3");
    q.Bind(1, w.after->userId).Bind(2, w.repeatKey).Bind(3, Micros(w.now - kKeptAnswerLifetime));
    if (q.Step()) w.kept = KeptAnswer{w.repeatKey, q.Text(0), int(q.Int(1)), q.Text(2), q.Text(3)};
    q.Done();
    return w.kept.has_value();
}

void SqliteStore::CommitBatch(const std::vector<PendingWrite*>& batch) {
    std::lock_guard lock(mutex_);
    // Commits one write in a transaction of its own and keeps any failure in w.error, so an
    // exception never leaves the committer thread and the other writes go on.
    auto commitOne = [&](PendingWrite& w) {
        try {
            ++counters_.transactions;
            Exec("BEGIN IMMEDIATE");
            try {
                if (!Repeats(w)) WriteRows(*w.after, *w.change, w.now);
                DropExpiredAnswers(w.now);
                Exec("COMMIT");
            } catch (...) {
                RollbackIfOpen();
                throw;
            }
        } catch (...) {
            w.error = std::current_exception();
        }
    };
    // A lone write goes straight to its own transaction, since a failed group attempt would only
    // be followed by the same work again.
    if (batch.size() == 1) {
        commitOne(*batch.front());
        return;
    }
    try {
        ++counters_.transactions;
        Exec("BEGIN IMMEDIATE");
        try {
            // Queue order is kept, so of two changes to the same account the later one has the
            // last word.
            for (PendingWrite* w : batch) {
                if (!Repeats(*w)) WriteRows(*w->after, *w->change, w->now);
            }
            DropExpiredAnswers(batch.back()->now);
            Exec("COMMIT");
            return;
        } catch (...) {
            RollbackIfOpen();
        }
    } catch (...) {}
    // One change of the batch failed: commit each on its own, so only the faulty one reports its error.
    counters_.retries += batch.size();
    // The failed group was rolled back whole, so every write is repeated here, including those
    // that had gone through. A failed batch of 3 adds 3 to retries and 4 to transactions: one
    // shared attempt and three single ones.
    for (PendingWrite* w : batch) commitOne(*w);
}

// Has no explicit transaction, so SQLite commits this insert by itself; the batch version below
// pays for one commit per list instead.
void SqliteStore::InsertAnalyticsHit(const std::string& hitType, const std::string& query, TimePoint now) {
    std::lock_guard lock(mutex_);
    Prepare("INSERT INTO analytics_hits (hit_type, query, received_at) VALUES (?1, ?2, ?3)")
        .Bind(1, hitType)
        .Bind(2, query)
        .Bind(3, Micros(now))
        .Run();
}

// Stores all the hits or none. An empty list returns before taking the lock.
void SqliteStore::InsertAnalyticsHits(const std::vector<StoredAnalyticsHit>& hits) {
    if (hits.empty()) return;
    std::lock_guard lock(mutex_);
    Exec("BEGIN IMMEDIATE");
    try {
        Statement& insert = Prepare("INSERT INTO analytics_hits (hit_type, query, received_at) VALUES (?1, ?2, ?3)");
        for (const auto& h : hits) insert.Bind(1, h.hitType).Bind(2, h.query).Bind(3, Micros(h.receivedAt)).Run();
        Exec("COMMIT");
    } catch (...) {
        // A failed rollback is swallowed so that the caller sees the error that caused it.
        try {
            Exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

// Visits the hits in id order with mutex_ held throughout. The visitor must not call back into the
// store, because the mutex is not recursive, and a slow visitor holds up commits.
void SqliteStore::ForEachAnalyticsHit(const std::function<void(const StoredAnalyticsHit&)>& visit) {
    std::lock_guard lock(mutex_);
    Statement& rows = Prepare("SELECT hit_type, query, received_at FROM analytics_hits ORDER BY id");
    try {
        while (rows.Step()) visit(StoredAnalyticsHit{rows.Text(0), rows.Text(1), FromMicros(rows.Int(2))});
    } catch (...) {
        // If the visitor or a step throws, the cached statement is still reset, so the next call
        // starts from the first row.
        rows.Done();
        throw;
    }
    rows.Done();
}

void SqliteStore::SetDebug(const std::string& idHash, bool debug) {
    std::lock_guard lock(mutex_);
    // An unknown hash matches no row and passes without an error.
    Prepare("UPDATE users SET debug = ?2 WHERE id_hash = ?1").Bind(1, idHash).Bind(2, debug ? 1 : 0).Run();
}

} // namespace TosswayServer

namespace TosswayServer {

// Runs a query given at run time, so it is prepared afresh instead of going through the cache,
// which is keyed by address. Only the first statement in sql is compiled. As with the hits, mutex_
// is held while visit runs.
void SqliteStore::ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                             const std::function<void(const Row&)>& visit) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    // Declared after the lock, so it is destroyed first and the statement is finalized while
    // mutex_ is still held, also when visit throws.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (!sqlite3_stmt_readonly(raw)) throw std::runtime_error("a report's query must only read");
    // SQLite numbers parameters from 1, so params[0] fills ?1. All of them are bound as text.
    for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(raw, int(i + 1), params[i].data(), int(params[i].size()), SQLITE_TRANSIENT);
    Row row;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // Resets every cell to empty for each row, so a NULL column cannot show the previous row's
        // value. NULL stays an empty optional, distinct from an empty string.
        row.assign(std::size_t(sqlite3_column_count(raw)), std::nullopt);
        for (int c = 0; c < int(row.size()); ++c) {
            if (sqlite3_column_type(raw, c) == SQLITE_NULL) continue;
            // The text is fetched before its size, because the fetch may convert a number to text
            // and the byte count has to describe the converted form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
            row[std::size_t(c)] = std::string(text, std::size_t(sqlite3_column_bytes(raw, c)));
        }
        visit(row);
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
}

// SQLite's online backup, a few pages at a time: between steps the store's lock is free, so requests go on and
// their commits (through this same connection) are carried into the copy as it is made.
void SqliteStore::BackupTo(const std::string& path) {
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(path.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = target ? sqlite3_errmsg(target) : "out of memory";
        sqlite3_close(target);
        throw std::runtime_error("cannot create the backup " + path + ": " + message);
    }
    // Closes the copy on every way out; the backup itself is finished further down, before this
    // runs.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeTarget(target, sqlite3_close);
    sqlite3_backup* backup = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The lock is needed because this uses the live connection, which was opened without
        // SQLite's own mutex. A failure to start is recorded on the target, so its message is read
        // from there.
        backup = sqlite3_backup_init(target, "main", db_, "main");
    }
    if (!backup) throw std::runtime_error(std::string("cannot start the backup: ") + sqlite3_errmsg(target));
    int rc = SQLITE_OK;
    // OK means pages remain, and BUSY or LOCKED are passing states worth another try; DONE or any
    // other code ends the loop. At SQLite's default page size of 4096 bytes, one step of 256 pages
    // copies 1 MiB.
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        {
            std::lock_guard lock(mutex_);
            rc = sqlite3_backup_step(backup, 256);
        }
        // Gives a thread waiting for mutex_ a chance to take it before the next step.
        if (rc != SQLITE_DONE) std::this_thread::yield();
    }
    {
        std::lock_guard lock(mutex_);
        // Called on success and failure alike, before the throw below, because it releases the
        // backup's hold on both connections.
        sqlite3_backup_finish(backup);
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("the backup failed: ") + sqlite3_errstr(rc));
}

bool SqliteStore::InUse(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false; // no such file: nobody holds it
    }
    sqlite3_busy_timeout(db, 0);
    // Opening a file does not yet read it, so a real query is needed to run into the lock. With a
    // timeout of 0 a held lock is reported at once, and any other error counts as not in use.
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

} // namespace TosswayServer

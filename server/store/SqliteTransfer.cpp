// The transfer codes and moved ids of the SQLite store (see Store.h).
#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace TosswayServer {
namespace {

// One statement of this file, prepared for one call: these run rarely, so they are not cached.
class Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db) {
        // On a failed prepare SQLite leaves stmt_ null, so nothing leaks although the destructor
        // does not run for a constructor that throws.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    // Parameters count from 1 (?1), while the columns read by Int and Text count from 0. Returning
    // *this lets a temporary Query be bound and stepped in one expression, then finalised at its
    // end.
    Query& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Query& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so v may be gone before Step runs.
        sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True means a row is ready for Int and Text; false means the statement has finished, which is
    // how a write without a result ends.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        const auto* p = sqlite3_column_text(stmt_, col);
        // A NULL column reads as an empty string, which is how MoveAccount and FindTransferCode
        // see a code that is still unused.
        return p ? std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

std::int64_t Micros(TimePoint t) { return t.time_since_epoch().count(); }

void Run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied first because sqlite3_free releases the buffer it points to.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

} // namespace

void SqliteStore::PutTransferCode(std::int64_t userId, const StoredTransferCode& code) {
    std::lock_guard lock(mutex_);
    ++counters_.transactions;
    // The conflict branch also clears redeemed_id_hash; otherwise a fresh code would inherit the
    // old one's use and MoveAccount would refuse it.
    Query(db_, "INSERT INTO transfer_codes (user_id, code_hash, expires_at) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (user_id) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at, "
               "redeemed_id_hash = NULL")
        .Bind(1, userId)
        .Bind(2, code.codeHash)
        .Bind(3, Micros(code.expiresAt))
        .Step();
}

std::optional<StoredTransferCode> SqliteStore::FindTransferCode(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    Query q(db_, "SELECT code_hash, expires_at, redeemed_id_hash FROM transfer_codes WHERE user_id = ?1");
    q.Bind(1, userId);
    if (!q.Step()) return std::nullopt;
    // The stored integer is the microsecond count Micros wrote, so the expiry comes back exactly.
    return StoredTransferCode{q.Text(0), TimePoint(std::chrono::microseconds(q.Int(1))), q.Text(2)};
}

AccountMoveResult SqliteStore::MoveAccount(std::int64_t userId, const std::string& codeHash,
                                           const std::string& newIdHash, TimePoint now) {
    std::lock_guard lock(mutex_);
    ++counters_.transactions;
    // IMMEDIATE takes the write lock before the first read, so no other connection can change the
    // code or the id hash between the checks and the updates. It stands outside the try: if it
    // fails, there is no transaction to undo.
    Run(db_, "BEGIN IMMEDIATE");
    try {
        const auto refuse = [&](AccountMove outcome) {
            RollbackIfOpen();
            return AccountMoveResult{outcome, {}};
        };
        Query code(db_, "SELECT redeemed_id_hash FROM transfer_codes WHERE user_id = ?1 AND code_hash = ?2");
        // Matching both user and hash means a code replaced since the caller looked it up finds no
        // row.
        if (!code.Bind(1, userId).Bind(2, codeHash).Step()) return refuse(AccountMove::Refused);
        const std::string redeemedFor = code.Text(0);
        Query old(db_, "SELECT id_hash FROM users WHERE user_id = ?1");
        if (!old.Bind(1, userId).Step()) return refuse(AccountMove::Refused);
        const std::string oldHash = old.Text(0);
        // Suppose the code was redeemed for B. Asking for B again while the account still has B
        // gives AlreadyMoved; asking for C, or for B after the account's hash has changed, gives
        // Refused.
        if (!redeemedFor.empty())
            return refuse(redeemedFor == newIdHash && oldHash == newIdHash ? AccountMove::AlreadyMoved
                                                                           : AccountMove::Refused);
        Query taken(db_, "SELECT 1 FROM users WHERE id_hash = ?1");
        // The throw goes through the catch below, which ends the transaction before the caller
        // sees AccountIdTaken.
        if (taken.Bind(1, newIdHash).Step()) throw AccountIdTaken();
        // This row is what WasMoved later finds, so a device still using the old id can be told
        // the account moved.
        Query(db_, "INSERT INTO moved_ids (id_hash, user_id, moved_at) VALUES (?1, ?2, ?3)")
            .Bind(1, oldHash)
            .Bind(2, userId)
            .Bind(3, Micros(now))
            .Step();
        Query(db_, "UPDATE users SET id_hash = ?2 WHERE user_id = ?1").Bind(1, userId).Bind(2, newIdHash).Step();
        Query(db_, "UPDATE transfer_codes SET redeemed_id_hash = ?2 WHERE user_id = ?1")
            .Bind(1, userId)
            .Bind(2, newIdHash)
            .Step();
        // Commit stays inside the try, so a commit that fails also reaches the rollback.
        Run(db_, "COMMIT");
        return AccountMoveResult{AccountMove::Moved, oldHash};
    } catch (...) {
        RollbackIfOpen();
        throw;
    }
}

bool SqliteStore::WasMoved(const std::string& idHash) {
    std::lock_guard lock(mutex_);
    Query q(db_, "SELECT 1 FROM moved_ids WHERE id_hash = ?1");
    return q.Bind(1, idHash).Step();
}

} // namespace TosswayServer

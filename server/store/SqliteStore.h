#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/store/Store.h"

struct sqlite3;

namespace TosswayServer {

// The store on one SQLite file (WAL). One connection behind a mutex: writes are serialised by SQLite
// anyway, and reads are rare because the account registry keeps loaded accounts in memory. Changes of
// concurrent requests are committed together (group commit); each Apply() returns once its change is durable
// or throws its own error.
class SqliteStore final : public Store {
public:
    // Full: every commit is on the disk before it is acknowledged (synchronous=FULL). Normal (synchronous=NORMAL)
    // is faster, but a power loss may drop the last acknowledged commits; only an explicit option picks it.
    enum class Sync { Full, Normal };

    // path ":memory:" keeps everything in memory; a new file is created with mode 0600.
    // Throws std::runtime_error when the file cannot be opened or its schema is not ours.
    explicit SqliteStore(const std::string& path, Sync sync = Sync::Full);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int64_t CreateUser(const std::string& idHash, const RegisterInfo& info, const UserState& initial) override;
    std::optional<UserState> LoadUser(const std::string& idHash) override;
    void Apply(const UserState& after, const UserChange& change, TimePoint now) override;
    std::optional<KeptAnswer> FindKeptAnswer(std::int64_t userId, const std::string& key, TimePoint notBefore) override;
    void InsertAnalyticsHit(const std::string& hitType, const std::string& query, TimePoint now) override;
    void InsertAnalyticsHits(const std::vector<StoredAnalyticsHit>& hits) override;
    void ForEachAnalyticsHit(const std::function<void(const StoredAnalyticsHit&)>& visit) override;
    void SetDebug(const std::string& idHash, bool debug) override;
    void PutTransferCode(std::int64_t userId, const StoredTransferCode& code) override;
    std::optional<StoredTransferCode> FindTransferCode(std::int64_t userId) override;
    AccountMoveResult MoveAccount(std::int64_t userId, const std::string& codeHash,
                                           const std::string& newIdHash, TimePoint now) override;
    bool WasMoved(const std::string& idHash) override;

    // For tests and tools: runs one query and returns the first column of the first row as text.
    std::string QueryText(const std::string& sql) override;
    void ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                    const std::function<void(const Row&)>& visit) override;
    // A consistent copy of the database in a new file at path, taken while requests go on (they wait only for
    // the page steps). Throws std::runtime_error when the file cannot be written.
    void BackupTo(const std::string& path);
    static int LatestSchemaVersion();
    // Whether a running server holds the file now (it keeps it locked for itself); asks without waiting.
    static bool InUse(const std::string& path);

private:
    class Statement;
    Statement& Prepare(const char* sql); // cached for the life of the connection; mutex held
    void Exec(const char* sql);
    void Migrate(const std::string& path); // creates or upgrades the schema; refuses a newer one
    std::string QueryTextUnlocked(const std::string& sql);
    void WriteRows(const UserState& after, const UserChange& change, TimePoint now);

    struct PendingWrite {
        PendingWrite(const UserState* a, const UserChange* c, TimePoint t) : after(a), change(c), now(t) {}
        const UserState* after;
        const UserChange* change;
        TimePoint now;
        bool done = false;
        std::exception_ptr error;
        std::condition_variable wake; // with queueMutex_
    };
    void CommitBatch(const std::vector<PendingWrite*>& batch); // takes mutex_
    void RollbackIfOpen();                                     // mutex_ held; keeps the error that caused it
    void DropExpiredAnswers(TimePoint now);                    // mutex_ held, inside a transaction

    std::mutex queueMutex_;            // guards queue_, committing_ and the waiters' fields
    std::vector<PendingWrite*> queue_; // changes waiting for the next commit
    bool committing_ = false;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    TimePoint lastExpiry_{}; // when expired kept answers were last dropped
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_; // before db_ closes
};

} // namespace TosswayServer

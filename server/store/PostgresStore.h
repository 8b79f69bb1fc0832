#pragma once
// The store on PostgreSQL, for several server processes sharing one database. The database, not a process's
// memory, puts an account's requests one after another, in one of two ways. On a worker (Transact) a request runs
// in one transaction that holds the account's row lock (SELECT ... FOR UPDATE) and reads its state as the previous
// holder left it (the lists from the row's packed copy, or read again once the lock is held). On an event loop
// (TransactLater) it reads the account without a lock and writes its change in one statement that applies only
// while the row's version is still the one it read, and runs again when it is not; every update of the row counts
// the version up, so the two ways exclude each other too. Requests of different accounts run in parallel.
// Statements are prepared once per connection; all SQL is parameterised.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/store/Store.h"

namespace TosswayServer {

class PostgresStore final : public Store {
public:
    // uri: any libpq connection URI ("postgres://user@host:port/db"). Creates or upgrades the schema (see
    // PostgresSchema.cpp) under an advisory lock, so several processes may start at once. Throws
    // StoreUnavailable when the database does not answer, std::runtime_error when its schema is newer than ours.
    // poolSize 0 sizes the pool (the connections of the transactions; each event loop reads on one more) to the
    // machine and the database: twice the cores, and at most a quarter of the connections the database takes
    // (max_connections less those reserved for superusers), so four processes fit beside each other.
    PostgresStore(const std::string& uri, int poolSize);
    int PoolSize() const { return poolSize_; }
    static int DefaultPoolSize(int databaseConnections); // the rule above for a database of that many connections
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    std::int64_t CreateUser(const std::string& idHash, const RegisterInfo& info, const UserState& initial) override;
    std::optional<UserState> LoadUser(const std::string& idHash) override;
    bool ReadsLater() const override; // on an event loop
    void LoadUserLater(const std::string& idHash, LoadedUser done) override;
    void Apply(const UserState& after, const UserChange& change, TimePoint now) override;
    void InsertAnalyticsHit(const std::string& hitType, const std::string& query, TimePoint now) override;
    void ForEachAnalyticsHit(const std::function<void(const StoredAnalyticsHit&)>& visit) override;
    void SetDebug(const std::string& idHash, bool debug) override;
    void PutTransferCode(std::int64_t userId, const StoredTransferCode& code) override;
    std::optional<StoredTransferCode> FindTransferCode(std::int64_t userId) override;
    AccountMoveResult MoveAccount(std::int64_t userId, const std::string& codeHash,
                                           const std::string& newIdHash, TimePoint now) override;
    bool WasMoved(const std::string& idHash) override;

    // Runs fn on the account's state in one transaction holding its row lock and commits fn's change with the
    // new state; fn's exceptions roll back and propagate. False when the account does not exist. A lost
    // connection throws StoreUnavailable; a serialisation failure or deadlock is retried a few times.
    bool Transact(const std::string& idHash, const Transaction& fn, TimePoint now) override;
    std::optional<KeptAnswer> FindKeptAnswer(std::int64_t userId, const std::string& key, TimePoint notBefore) override;
    // On an event loop: the account read without a lock, fn run on it, and its change written by one statement that
    // applies only while the account's version is still the one read (every change of the account's row bumps it);
    // when another change came between, fn runs again on the newer state. The statements go over the loop's
    // pipelined connections, the writes of one commit's time in one transaction.
    bool TransactsLater() const override { return true; }
    void TransactLater(const std::string& idHash, const std::string& repeatKey, TimePoint notBefore, Transaction fn,
                       TimePoint now, Transacted done) override;
    // How often a write on the loop reads the account again because another change came first, before it fails.
    static constexpr int kMaxWriteAttempts = 1000;
    bool SharedAcrossProcesses() const override { return true; }
    bool Ping() override; // true when the database answers a query now (health check)
    std::string QueryText(const std::string& sql) override;
    void ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                    const std::function<void(const Row&)>& visit) override; // in a READ ONLY transaction
    std::optional<PoolStats> Pool() override;

    // Takes one token from the bucket of (scope, address), shared by every process on this database: a bucket
    // holds at most burst tokens and earns perSecond more each second. False when it is empty.
    bool TakeRateToken(const std::string& scope, const std::string& address, double burst, double perSecond);

    int SchemaVersion();
    static int LatestSchemaVersion();
    // Rows deleted per statement when expired kept answers and refilled rate buckets are dropped; each batch is a
    // transaction of its own, so no lock is held for long.
    static constexpr int kPurgeBatch = 500;

private:
    class Connection;
    class Lease;
    std::unique_ptr<Connection> Connect();
    Lease Acquire();
    void Release(std::unique_ptr<Connection> c);

    void LoadUserOnLoop(const std::string& idHash, LoadedUser done, bool again);
    struct LoopWrite;
    struct LoopConnections;
    LoopConnections& OnThisLoop();
    void StartWrite(const std::shared_ptr<LoopWrite>& w);
    void WriteRead(const std::shared_ptr<LoopWrite>& w, const void* result);
    void FinishWrite(const std::shared_ptr<LoopWrite>& w, std::exception_ptr failure, bool found, bool moved);

    void PurgeLoop();          // the purge thread: drops what has expired, once per kPurgeInterval
    void PurgeDue(TimePoint now); // a commit at the server's time now: wakes the purge thread when it is due

    std::string uri_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;
    int waiting_ = 0;           // callers of Acquire waiting for a connection
    std::uint64_t dropped_ = 0; // broken connections dropped
    int poolSize_;
    std::atomic<std::uint64_t> connects_{0}; // connections made by the pool (each loop reconnects after a new one)

    std::mutex purgeMutex_;
    std::condition_variable purgeWake_;
    std::optional<TimePoint> lastPurge_; // server time of the last purge; none yet: the first commit starts one
    std::optional<TimePoint> purgeAt_;   // the server time a purge was asked for, until the thread takes it
    std::atomic<bool> stopping_{false}; // read by the purge thread between its statements
    std::thread purger_; // last: started when the schema is ready, joined first
};

} // namespace TosswayServer

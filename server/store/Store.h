#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/UserState.h"

namespace TosswayServer {

// CreateUser's answer for an id hash that already has an account: nothing was written, draw another id.
class AccountIdTaken : public std::runtime_error {
public:
    AccountIdTaken() : std::runtime_error("the account id is already taken") {}
};

// How long an answer stays kept under its Idempotency-Key.
inline constexpr std::chrono::hours kKeptAnswerLifetime{24};

// The transfer code an account has issued for moving to another device: only its hash is kept.
struct StoredTransferCode {
    std::string codeHash;
    TimePoint expiresAt;
    std::string redeemedIdHash; // the id hash the code moved the account to; empty while it is unused
};

// What MoveAccount did.
enum class AccountMove {
    Moved,        // the account now has the new id hash; oldIdHash is the one it had
    AlreadyMoved, // this code had already moved the account to this very id hash, which it still has: nothing written
    Refused,      // the code is gone, used for another id hash, or replaced meanwhile: nothing written
};
struct AccountMoveResult {
    AccountMove outcome = AccountMove::Refused;
    std::string oldIdHash;
};

struct StoredAnalyticsHit {
    std::string hitType;
    std::string query; // as sent
    TimePoint receivedAt;
};

// What a store has done since it opened, for the metrics. Counted by the store itself.
struct StoreCounters {
    std::atomic<std::uint64_t> transactions{0}; // write transactions begun, retries included
    std::atomic<std::uint64_t> retries{0};      // transactions run again after a conflict (serialisation, deadlock)
};

// A store's connection pool at one moment (a store of one connection has none).
struct PoolStats {
    int size = 0;               // connections the pool may open
    int open = 0;               // connections open now
    int inUse = 0;              // leased to a request now
    int waiting = 0;            // requests waiting for a connection now
    std::uint64_t dropped = 0;  // broken connections dropped since the store opened
};

// One row of a report's query: each column as text, nullopt for NULL.
using Row = std::vector<std::optional<std::string>>;

// Durable storage of accounts. Implementations are safe to call from several threads; the caller
// serialises the requests of one account, the store serialises its own writes.
class Store {
public:
    virtual ~Store() = default;

    // Creates the account with its starting rows; idHash is the SHA-256 hex of the issued id. Throws
    // AccountIdTaken, having written nothing, when an account of that hash exists.
    virtual std::int64_t CreateUser(const std::string& idHash, const RegisterInfo& info, const UserState& initial) = 0;
    virtual std::optional<UserState> LoadUser(const std::string& idHash) = 0;
    // `after` is the account's state with `change` applied; all of it commits or none of it does.
    virtual void Apply(const UserState& after, const UserChange& change, TimePoint now) = 0;
    // The answer kept under the account's key, if it was given at or after notBefore.
    virtual std::optional<KeptAnswer> FindKeptAnswer(std::int64_t userId, const std::string& key,
                                                     TimePoint notBefore) = 0;
    virtual void InsertAnalyticsHit(const std::string& hitType, const std::string& query, TimePoint now) = 0;
    // Several hits in one transaction (the collector's batches). By default one after another.
    virtual void InsertAnalyticsHits(const std::vector<StoredAnalyticsHit>& hits) {
        for (const auto& h : hits) InsertAnalyticsHit(h.hitType, h.query, h.receivedAt);
    }
    // Every stored hit in arrival order (the operator's report).
    virtual void ForEachAnalyticsHit(const std::function<void(const StoredAnalyticsHit&)>& visit) = 0;
    virtual void SetDebug(const std::string& idHash, bool debug) = 0; // operator tool; no API reaches it

    // Moving an account to another device. PutTransferCode keeps the account's one code (a new one replaces the
    // old, used or not); FindTransferCode reads it back. MoveAccount, in one transaction: when the code is still
    // codeHash and unused, records the account's current id hash as moved away, gives the account newIdHash and
    // marks the code used for newIdHash (Moved). The same code and newIdHash again, while the account still has
    // that hash, is AlreadyMoved, so a device whose answer was lost can ask again; anything else is Refused.
    // Throws AccountIdTaken, having written nothing, when newIdHash belongs to another account. WasMoved: the id
    // hash was an account's before the account moved.
    virtual void PutTransferCode(std::int64_t userId, const StoredTransferCode& code) = 0;
    virtual std::optional<StoredTransferCode> FindTransferCode(std::int64_t userId) = 0;
    virtual AccountMoveResult MoveAccount(std::int64_t userId, const std::string& codeHash,
                                          const std::string& newIdHash, TimePoint now) = 0;
    virtual bool WasMoved(const std::string& idHash) = 0;

    // A store shared by several server processes serialises an account's requests itself: each runs in
    // Transact, one database transaction holding the account's lock, and no process keeps accounts in memory.
    // A store of one process leaves that to the account registry and does not implement Transact.
    virtual bool SharedAcrossProcesses() const { return false; }
    // Runs fn on the account's current state and commits fn's change with the new state, or nothing when fn
    // throws. fn may look up kept answers inside the same transaction. False when the account does not exist.
    using KeptAnswerFinder =
        std::function<std::optional<KeptAnswer>(std::int64_t userId, const std::string& key, TimePoint notBefore)>;
    using Transaction = std::function<void(UserState&, UserChange&, const KeptAnswerFinder&)>;
    virtual bool Transact(const std::string& idHash, const Transaction& fn, TimePoint now) {
        (void)idHash, (void)fn, (void)now;
        throw std::logic_error("this store is serialised by the account registry");
    }
    virtual bool Ping() { return true; }                       // the database answers (health check)
    virtual std::string QueryText(const std::string& sql) = 0; // tests and tools: first column of the first row
    // Operator reports: runs one read-only query with text parameters (written '?' in the SQL, in order) and visits
    // each row. Outside input never becomes SQL text: it is always a parameter.
    virtual void ForEachRow(const std::string& sql, const std::vector<std::string>& params,
                            const std::function<void(const Row&)>& visit) = 0;
    virtual std::optional<PoolStats> Pool() { return std::nullopt; }
    StoreCounters& Counters() { return counters_; }

protected:
    StoreCounters counters_;
};

} // namespace TosswayServer

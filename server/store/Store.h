#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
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

// The rows a new account starts with beside its own row: its owned lists, and the movement of its starting diamonds.
inline UserChange StartingRows(const UserState& initial) {
    std::vector<DiamondMovement> diamonds;
    if (initial.diamond > 0) diamonds.push_back({0, initial.diamond, "Register", 0});
    return UserChange{.cupUpserts = initial.cups,
                      .stageObjeInserts = initial.stageObjes,
                      .decoObjeInserts = initial.decoObjes,
                      .throwPositionUpserts = initial.throwPositions,
                      .ballInserts = initial.balls,
                      .skillUpserts = initial.skills,
                      .missionInserts = initial.missions,
                      .diamondMovements = std::move(diamonds),
                      .histories = {},
                      .installReferrer = {},
                      .keptAnswers = {}};
}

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
    // Reading without a thread: on an event loop a store that ReadsLater sends the read and returns at once, and
    // done is called once the answer is in, on the same loop, never from within LoadUserLater: with the failure
    // (StoreUnavailable when the database does not answer), or the account, or nullopt and whether the id hash
    // was an account's before it moved away (WasMoved).
    using LoadedUser = std::function<void(std::exception_ptr failure, std::optional<UserState> state, bool moved)>;
    virtual bool ReadsLater() const { return false; }
    virtual void LoadUserLater(const std::string& idHash, LoadedUser done) {
        (void)idHash, (void)done;
        throw std::logic_error("this store reads only with LoadUser");
    }
    // `after` is the account's state with `change` applied; all of it commits or none of it does.
    virtual void Apply(const UserState& after, const UserChange& change, TimePoint now) = 0;
    // As Apply without waiting for the commit: done is called once, on a thread of the store's, when the change is
    // durable (failure null) or has failed; after is the state passed in, for done to keep. With a repeatKey, an
    // answer the account kept under that key since kKeptAnswerLifetime before now is looked up in the commit's own
    // transaction first: when there is one, nothing of the change is written and done gets it as kept. Only a store
    // that AppliesLater implements it.
    using Applied = std::function<void(std::exception_ptr failure, UserState& after, std::optional<KeptAnswer> kept)>;
    virtual bool AppliesLater() const { return false; }
    virtual void ApplyLater(UserState after, UserChange change, TimePoint now, std::string repeatKey, Applied done) {
        (void)after, (void)change, (void)now, (void)repeatKey, (void)done;
        throw std::logic_error("this store applies only with Apply");
    }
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
    // Transact without a thread: on an event loop a store that TransactsLater reads the account (with the answer
    // kept under repeatKey since notBefore, which fn's finder gives), runs fn on it, commits fn's change and calls
    // done once, on the same loop, never from within TransactLater: with the failure, or found false (and whether
    // the id hash was an account's before it moved away) when there is no such account. fn may run more than once,
    // each time on the account's state as it then is, and its last run's change is the one committed: it must own
    // what it reads.
    using Transacted = std::function<void(std::exception_ptr failure, bool found, bool moved)>;
    virtual bool TransactsLater() const { return false; }
    virtual void TransactLater(const std::string& idHash, const std::string& repeatKey, TimePoint notBefore,
                               Transaction fn, TimePoint now, Transacted done) {
        (void)idHash, (void)repeatKey, (void)notBefore, (void)fn, (void)now, (void)done;
        throw std::logic_error("this store transacts only with Transact");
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

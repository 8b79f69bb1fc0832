#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/http/HttpListener.h"
#include "server/store/Store.h"

namespace TosswayServer {

// Loaded accounts, keyed by the hash of their id. The requests of one account run one at a time (see
// AccountTurn) while other accounts proceed in parallel.
// At most `capacity` accounts stay in memory: past it, the least recently used accounts that no request holds are
// dropped (their state is what the store holds, so the next request loads them again).
class AccountRegistry {
public:
    struct PendingChange; // a request waiting in the account's turn (AccountTurn)
    struct Account {
        std::mutex mutex;
        UserState state;                       // guarded by mutex; always equal to what the store holds
        std::deque<PendingChange*> waiting;    // guarded by mutex
        bool busy = false;                     // a thread is running a batch of this account's changes
        std::atomic<std::uint64_t> lastUse{0}; // the registry's use counter at its last lookup
        bool moved = false; // guarded by mutex: the account moved to another id; no request may start on it
    };

    // Fills the buffer with random bytes; throws std::runtime_error when it cannot.
    using RandomSource = std::function<void(void* buffer, std::size_t size)>;
    static void OsRandom(void* buffer, std::size_t size); // getrandom(2): the operating system's source

    // Account ids are secrets: they always come from the operating system's source (never from a seed, so
    // two processes never issue the same ids). A test may pass its own source.
    AccountRegistry(Store& store, std::size_t capacity = 50000, RandomSource random = OsRandom);

    std::string NewId(); // 32 lower-case hex characters, 128 random bits
    void RandomBytes(void* buffer, std::size_t size); // from the same source, for other secrets
    // Registers a new account: a fresh id, its starting rows in the store and its entry here. An id whose hash
    // is already taken is drawn again (a few times at most), so a collision never reaches the client.
    // Returns the id; `state` gets the store's user id.
    std::string CreateAccount(const RegisterInfo& info, UserState& state);
    static constexpr int MaxIdDraws = 8;
    static bool IsWellFormedId(const std::string& id);
    static std::string HashOf(const std::string& generateId); // what the store keys the account by
    // The account of a well-formed id, loaded from the store on first use; null for an unknown id.
    std::shared_ptr<Account> Find(const std::string& generateId);
    // The same without the store: null when the account is not in memory (or the id is unknown).
    std::shared_ptr<Account> FindLoaded(const std::string& generateId);
    std::shared_ptr<Account> Add(const std::string& idHash, UserState state);
    // The account moved to another id (a transfer to another device): its entry under the old hash is dropped,
    // requests that already hold it are refused from now on, and this returns once those already running or
    // waiting on it have finished, so the next lookup under the new id reads what they left in the store.
    void Retire(const std::string& idHash);
    std::size_t Loaded() const;

private:
    std::shared_ptr<Account> Touch(const std::shared_ptr<Account>& account);
    void EvictLocked(); // mapMutex_ held exclusively

    std::size_t capacity_;
    std::atomic<std::uint64_t> uses_{0};
    Store& store_;
    mutable std::shared_mutex mapMutex_;
    std::unordered_map<std::string, std::shared_ptr<Account>> accounts_;
    std::mutex randomMutex_;
    RandomSource random_;
};

} // namespace TosswayServer

#include "server/api/AccountRegistry.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/util/Sha256.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace TosswayServer {

void AccountRegistry::OsRandom(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop runs
    // until the buffer is full.
    while (size > 0) {
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

AccountRegistry::AccountRegistry(Store& store, std::size_t capacity, RandomSource random)
    : capacity_(std::max<std::size_t>(1, capacity)), store_(store), random_(std::move(random)) {}

void AccountRegistry::RandomBytes(void* buffer, std::size_t size) {
    std::lock_guard lock(randomMutex_);
    random_(buffer, size);
}

std::string AccountRegistry::NewId() {
    unsigned char bytes[16];
    {
        // Calls to the source are serialised, so one passed in by a test need not be thread-safe.
        std::lock_guard lock(randomMutex_);
        random_(bytes, sizeof bytes);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (unsigned char b : bytes) {
        // The high half goes first: byte 0xa7 becomes "a7", and 16 bytes give 32 characters.
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 15]);
    }
    return id;
}

std::string AccountRegistry::CreateAccount(const RegisterInfo& info, UserState& state) {
    for (int draw = 1;; ++draw) {
        const std::string id = NewId();
        const std::string hash = Sha256::HexDigest(id);
        try {
            state.userId = store_.CreateUser(hash, info, state);
        } catch (const AccountIdTaken&) {
            // The eighth taken id ends the loop with an error. Other store exceptions pass
            // straight through without a new draw.
            if (draw == MaxIdDraws)
                throw std::runtime_error("no unused account id after " + std::to_string(draw) + " draws");
            continue;
        }
        // A store shared by several processes is read afresh by each of them; only a private one is cached here.
        if (!store_.SharedAcrossProcesses()) Add(hash, state);
        return id;
    }
}

bool AccountRegistry::IsWellFormedId(const std::string& id) {
    // Malformed ids are turned away before any hashing or store access. Upper-case hex is refused,
    // since it would hash differently.
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string AccountRegistry::HashOf(const std::string& generateId) { return Sha256::AccountIdHash(generateId); }

std::shared_ptr<AccountRegistry::Account> AccountRegistry::Find(const std::string& generateId) {
    if (!IsWellFormedId(generateId)) return nullptr;
    const std::string hash = Sha256::HexDigest(generateId);
    {
        std::shared_lock lock(mapMutex_);
        const auto it = accounts_.find(hash);
        if (it != accounts_.end()) return Touch(it->second);
    }
    // The map is unlocked during this read, so other lookups proceed. Two requests may load the
    // same account at once; Add keeps the first.
    auto loaded = store_.LoadUser(hash);
    if (!loaded) return nullptr;
    return Add(hash, std::move(*loaded));
}

std::shared_ptr<AccountRegistry::Account> AccountRegistry::FindLoaded(const std::string& generateId) {
    if (!IsWellFormedId(generateId)) return nullptr;
    const std::string hash = Sha256::HexDigest(generateId);
    std::shared_lock lock(mapMutex_);
    const auto it = accounts_.find(hash);
    return it == accounts_.end() ? nullptr : Touch(it->second);
}

std::shared_ptr<AccountRegistry::Account> AccountRegistry::Touch(const std::shared_ptr<Account>& account) {
    // Atomic because several threads may get here under the shared lock. Relaxed order is enough
    // for a number that only ranks accounts for eviction.
    account->lastUse.store(++uses_, std::memory_order_relaxed);
    return account;
}

std::size_t AccountRegistry::Loaded() const {
    std::shared_lock lock(mapMutex_);
    return accounts_.size();
}

// Drops an eighth of the capacity at a time, so the scan is paid once per many additions. An account some request
// holds (its use count above the map's own) is kept: that request may still change it.
void AccountRegistry::EvictLocked() {
    if (accounts_.size() <= capacity_) return;
    std::vector<std::pair<std::uint64_t, const std::string*>> idle;
    idle.reserve(accounts_.size());
    for (const auto& [hash, account] : accounts_) {
        if (account.use_count() == 1) idle.emplace_back(account->lastUse.load(std::memory_order_relaxed), &hash);
    }
    // With capacity 50000 and 50001 loaded, this drops 1 + 6250 accounts and leaves 43750. If
    // fewer are idle, only those go and the map stays larger for now.
    const std::size_t drop = std::min(idle.size(), accounts_.size() - capacity_ + capacity_ / 8);
    // Brings the least recently used to the front without sorting the rest.
    std::nth_element(idle.begin(), idle.begin() + std::ptrdiff_t(drop), idle.end());
    std::vector<std::string> victims;
    // The pointers lead to the map's own keys, which erase destroys, so the hashes are copied
    // first.
    for (std::size_t i = 0; i < drop; ++i) victims.push_back(*idle[i].second);
    for (const auto& hash : victims) accounts_.erase(hash);
}

std::shared_ptr<AccountRegistry::Account> AccountRegistry::Add(const std::string& idHash, UserState state) {
    std::unique_lock lock(mapMutex_);
    auto& slot = accounts_[idHash];
    // Another request may have loaded the same account meanwhile; its entry (and any change made
    // through it) wins over the copy read here.
    if (!slot) {
        slot = std::make_shared<Account>();
        slot->state = std::move(state);
    }
    // This second reference keeps the account just added from being evicted by the next call.
    auto account = Touch(slot);
    EvictLocked();
    return account;
}

void AccountRegistry::Retire(const std::string& idHash) {
    std::shared_ptr<Account> account;
    {
        std::unique_lock lock(mapMutex_);
        const auto it = accounts_.find(idHash);
        if (it == accounts_.end()) return;
        account = std::move(it->second);
        accounts_.erase(it);
    }
    std::unique_lock lock(account->mutex);
    account->moved = true;
    // The waiting requests are run by whichever of them finds the account free; a move is rare, so polling
    // for the end of their batches costs less than a wake-up of its own on every batch.
    while (account->busy || !account->waiting.empty()) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
}

} // namespace TosswayServer

#include "server/api/AccountRegistry.h"

#include "server/util/Sha256.h"

#include <algorithm>
#include <vector>

namespace TosswayServer {

AccountRegistry::AccountRegistry(Store& store, std::optional<std::uint64_t> seed, std::size_t capacity)
    : capacity_(std::max<std::size_t>(1, capacity)), store_(store) {
    if (seed) seeded_.emplace(*seed);
}

std::string AccountRegistry::NewId() {
    std::uint64_t words[2];
    {
        std::lock_guard lock(randomMutex_);
        for (auto& w : words) {
            if (seeded_) {
                w = (*seeded_)();
            } else {
                w = (std::uint64_t(entropy_()) << 32) | std::uint64_t(entropy_());
            }
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (auto w : words) {
        for (int shift = 60; shift >= 0; shift -= 4) id.push_back(kHex[(w >> shift) & 15]);
    }
    return id;
}

bool AccountRegistry::IsWellFormedId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string AccountRegistry::HashOf(const std::string& generateId) { return Sha256::HexDigest(generateId); }

std::shared_ptr<AccountRegistry::Account> AccountRegistry::Find(const std::string& generateId) {
    if (!IsWellFormedId(generateId)) return nullptr;
    const std::string hash = Sha256::HexDigest(generateId);
    {
        std::shared_lock lock(mapMutex_);
        const auto it = accounts_.find(hash);
        if (it != accounts_.end()) return Touch(it->second);
    }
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
    const std::size_t drop = std::min(idle.size(), accounts_.size() - capacity_ + capacity_ / 8);
    std::nth_element(idle.begin(), idle.begin() + std::ptrdiff_t(drop), idle.end());
    std::vector<std::string> victims;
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
    auto account = Touch(slot);
    EvictLocked();
    return account;
}

} // namespace TosswayServer

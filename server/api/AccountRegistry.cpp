#include "server/api/AccountRegistry.h"

#include "server/util/Sha256.h"

namespace TosswayServer {

AccountRegistry::AccountRegistry(Store& store, std::optional<std::uint64_t> seed) : store_(store) {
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

std::shared_ptr<AccountRegistry::Account> AccountRegistry::Find(const std::string& generateId) {
    if (!IsWellFormedId(generateId)) return nullptr;
    const std::string hash = Sha256::HexDigest(generateId);
    {
        std::shared_lock lock(mapMutex_);
        const auto it = accounts_.find(hash);
        if (it != accounts_.end()) return it->second;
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
    return it == accounts_.end() ? nullptr : it->second;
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
    return slot;
}

} // namespace TosswayServer

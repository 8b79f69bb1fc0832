#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/store/Store.h"

namespace TosswayServer {

// Loaded accounts, keyed by the hash of their id. Each account has its own mutex, held for the whole of
// a request, so the requests of one account run one at a time while other accounts proceed in parallel.
// Entries stay for the life of the process (NOTE: there is no eviction yet).
class AccountRegistry {
 public:
  struct Account {
    std::mutex mutex;
    UserState state;  // guarded by mutex; always equal to what the store holds
  };

  // seed: ids come from a generator seeded with it (repeatable runs); otherwise from the system's
  // entropy source.
  AccountRegistry(Store& store, std::optional<std::uint64_t> seed);

  std::string NewId();  // 32 lower-case hex characters, 128 random bits
  static bool IsWellFormedId(const std::string& id);
  // The account of a well-formed id, loaded from the store on first use; null for an unknown id.
  std::shared_ptr<Account> Find(const std::string& generateId);
  std::shared_ptr<Account> Add(const std::string& idHash, UserState state);

 private:
  Store& store_;
  std::shared_mutex mapMutex_;
  std::unordered_map<std::string, std::shared_ptr<Account>> accounts_;
  std::mutex randomMutex_;
  std::optional<std::mt19937_64> seeded_;
  std::random_device entropy_;
};

}  // namespace TosswayServer

#pragma once
// The house-advert rules: which kind of advert may be shown at a spot, from a list the server supplies and the
// device caches. One per process, made by the boot. Main thread only.
//
// Cache format: the MessagePack encoding of the AdInfoesMpo, each byte as its decimal value, joined by ",".
// The cache and its version live under two store keys formed from fixed prefixes, "_" and the cache name; with
// an empty cache name there are no keys, reads give nothing, writes do nothing and DataVer() is 0.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Task.h"
#include "net/controllers/AdController.h"
#include "net/records/Ad/AdInfoesMpo.h"

namespace Lumo4::Ad {

class AdManager {
public:
    using AdInfoMpo = Mpo::AdInfoMpo;
    using AdInfoesMpo = Mpo::AdInfoesMpo;
    static constexpr char CacheSplitKey = ',';

    // 'defaults' is the built-in list (its version stays 0); it becomes the cache when the cache holds no list.
    AdManager(std::string_view url, std::vector<AdInfoMpo> defaults, std::string_view cacheKey);

    // Fetches the rules. On failure the cached list (if any) is in force and the task fails with the error.
    Engine::Task<void> LoadAd();
    // The advert type to show at 'spot' now, or -1 for none. Draws from Engine::Random.
    int GetAdType(int spot) const;

    // The cached list: nothing when none is stored. A cache that does not parse is deleted and the read throws.
    std::optional<AdInfoesMpo> GetCache() const;
    void SetCache(const std::optional<AdInfoesMpo>& value) const; // nothing: delete; else write and flush
    int DataVer() const;
    void SetDataVer(int value) const;

    const std::optional<AdInfoesMpo>& AdInfoMpoes() const { return adInfoMpoes; }

    // The one manager of the process, whose rules the rewarded and interstitial slots obey; null until the boot
    // made it. The caller keeps the manager alive while it is current.
    static AdManager* Current() { return current_; }
    static void SetCurrent(AdManager* manager) { current_ = manager; }
    const std::string& CacheStoreKey() const { return cacheKey; }

private:
    Engine::Task<void> LoadAdAsync();

    AdController adController;
    std::string cacheKey; // empty: the cache is inactive
    std::string dataVerKey;
    std::optional<AdInfoesMpo> adInfoMpoes;
    static inline AdManager* current_ = nullptr;
};

} // namespace Lumo4::Ad

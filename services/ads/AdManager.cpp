/*
 * Keeps the advert rules in memory and in the key-value store, refreshes them from the server, and
 * draws an advert type from them. The constructor puts the defaults in force and seeds an empty
 * cache. LoadAdAsync sends the stored version and keeps a newer answer; otherwise it goes back to
 * the cached list. GetAdType reads whichever list is in force at the time of the call.
 */
#include "services/ads/AdManager.h"

#include <charconv>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/records/RecordCodec.h"

namespace Lumo4::Ad {
namespace {

constexpr std::string_view CachePrefix = "Hq4VtN8sKc2XmR7bLw3ZpJ9dYf6GaE1u";
constexpr std::string_view VersionPrefix = "Tn5Bx9QeW2rLk7MvC3yHs8PjD4gUa6Zf";

Engine::KeyValueStore& Store() { return Engine::KeyValueStore::Instance(); }

std::vector<std::optional<AdManager::AdInfoMpo>> Wrap(std::vector<AdManager::AdInfoMpo> rules) {
    std::vector<std::optional<AdManager::AdInfoMpo>> out;
    out.reserve(rules.size());
    for (auto& r : rules) out.emplace_back(std::move(r));
    return out;
}

} // namespace

// The cache is only probed here: the defaults stay in force until LoadAd, even when a cached list
// exists. The keys must be formed before that probe. A cache that cannot be read is logged and
// then replaced by the defaults.
AdManager::AdManager(std::string_view url, std::vector<AdInfoMpo> defaults, std::string_view cacheName)
    : adController(url) {
    adInfoMpoes = AdInfoesMpo{};
    adInfoMpoes->AdInfoes = Wrap(std::move(defaults));
    if (!cacheName.empty()) {
        cacheKey = std::string(CachePrefix) + "_" + std::string(cacheName);
        dataVerKey = std::string(VersionPrefix) + "_" + std::string(cacheName);
    }
    std::optional<AdInfoesMpo> cached;
    try {
        cached = GetCache();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
    }
    if (!cached) SetCache(adInfoMpoes);
}

std::optional<AdManager::AdInfoesMpo> AdManager::GetCache() const {
    if (cacheKey.empty()) return std::nullopt;
    const std::string text = Store().GetString(cacheKey);
    if (text.empty()) return std::nullopt;
    try {
        std::string bytes;
        std::size_t start = 0;
        // Each turn takes the text up to the next comma; the last piece has none and ends the
        // loop. For example, "130,1,255" gives the bytes 0x82, 0x01 and 0xFF.
        for (;;) {
            const std::size_t end = text.find(CacheSplitKey, start);
            const std::string_view piece(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
            unsigned value = 0;
            const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // The whole piece must be a number from 0 to 255, so "12x", "256" and the empty piece
            // in "1,,2" are all refused.
            if (ec != std::errc() || ptr != piece.data() + piece.size() || piece.empty() || value > 255)
                throw std::runtime_error("advert cache: \"" + std::string(piece) + "\" is not a byte");
            bytes.push_back(static_cast<char>(value));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return TosswayWebAPI::ServerShared::DecodeOptional<AdInfoesMpo>(bytes);
    } catch (const std::exception& e) {
        // Deleted before the error goes on, so the next read finds no cache instead of failing
        // again.
        Store().DeleteKey(cacheKey);
        throw std::runtime_error(std::string("advert cache deleted: ") + e.what());
    }
}

void AdManager::SetCache(const std::optional<AdInfoesMpo>& value) const {
    if (cacheKey.empty()) return;
    if (!value) {
        Store().DeleteKey(cacheKey);
        return;
    }
    const std::string bytes = TosswayWebAPI::ServerShared::Encode(*value);
    if (bytes.empty()) return;
    std::string text;
    // A byte takes at most three digits and a comma.
    text.reserve(bytes.size() * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) text.push_back(CacheSplitKey);
        // Without the cast, a byte such as 0xFF could be written as -1 where char is signed, and
        // GetCache would refuse it.
        text += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    Store().SetString(cacheKey, text);
    Store().Save();
}

int AdManager::DataVer() const { return dataVerKey.empty() ? 0 : Store().GetInt(dataVerKey, 0); }

void AdManager::SetDataVer(int value) const {
    if (!dataVerKey.empty()) Store().SetInt(dataVerKey, value);
}

Engine::Task<void> AdManager::LoadAd() { return LoadAdAsync(); }

Engine::Task<void> AdManager::LoadAdAsync() {
    // Copied before the request replaces the list, for the case at the end where no cache can be
    // read.
    const std::optional<AdInfoesMpo> previous = adInfoMpoes;
    const Engine::Application& app = Engine::Application::Instance();
    AdInfoesMpo answer;
    try {
        answer = co_await adController.GetAdList(DataVer(), app.Version(), std::string(app.SystemLanguageName()));
    } catch (const std::exception&) {
        std::optional<AdInfoesMpo> cached;
        try {
            cached = GetCache();
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
        if (cached) adInfoMpoes = std::move(cached);
        // The caller still gets the error, although a cached list may now be in force.
        throw;
    }
    adInfoMpoes = answer;
    // With stored version 3, an answer of version 4 is stored and stays in force, while an answer
    // of version 3 gives way to the cached list.
    if (answer.ver > DataVer()) {
        // The version is set first because SetDataVer does not flush; the save at the end of
        // SetCache follows both writes.
        SetDataVer(answer.ver);
        SetCache(answer);
        co_return;
    }
    std::optional<AdInfoesMpo> cached;
    try {
        cached = GetCache();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
    }
    adInfoMpoes = cached ? std::move(cached) : previous;
}

// Each matching rule draws from what the earlier ones left of 100, which makes its percent a share
// of the whole. With rules of 30 and 50, the first wins 30 times in 100; the second then draws
// from 0 to 70 and wins 50 of those 70, again 50 in 100. The remaining 20 give -1.
int AdManager::GetAdType(int spot) const {
    if (!adInfoMpoes || !adInfoMpoes->AdInfoes || adInfoMpoes->AdInfoes->empty()) return -1;
    float remaining = 100.0f;
    for (const auto& rule : *adInfoMpoes->AdInfoes) {
        if (!rule || rule->spot != spot) continue;
        const float x = Engine::Random::Range(0.0f, remaining);
        if (x <= static_cast<float>(rule->percent)) return rule->type;
        remaining -= static_cast<float>(rule->percent);
    }
    return -1;
}

} // namespace Lumo4::Ad

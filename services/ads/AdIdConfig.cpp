/*
 * Reads the advert unit ids from a JSON asset on first use and shares one read-only config
 * afterwards. Load finds the file beside the URL asset and passes its text to FromJson, which
 * throws on malformed input. Load logs that error and returns a default config, so callers of
 * Instance get no ids rather than an exception.
 */
#include "services/ads/AdIdConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "net/Url.h"

namespace Ad {
namespace {

// A missing platform key gives an empty string, but a key holding a non-string makes value()
// throw.
AdId ReadId(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("an advert id is not an object");
    return AdId{j.value("android", std::string()), j.value("iOS", std::string())};
}

AdIdConfig Load() {
    const auto urlFile = Url::FindAssetFile();
    if (!urlFile) {
        Engine::Log::Error("AdId: no assets/config folder found; advert unit ids are empty");
        return {};
    }
    const std::filesystem::path path = std::filesystem::path(*urlFile).parent_path() / "AdId.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error("AdId: cannot read " + path.string() + "; advert unit ids are empty");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return AdIdConfig::FromJson(text.str());
    } catch (const std::exception& e) {
        Engine::Log::Error("AdId: " + path.string() + ": " + e.what() + "; advert unit ids are empty");
        return {};
    }
}

} // namespace

const AdIdConfig& AdIdConfig::Instance() {
    // Concurrent first callers wait for one load; a failed result is kept too, until the process
    // restarts.
    static const AdIdConfig config = Load();
    return config;
}

AdIdConfig AdIdConfig::FromJson(std::string_view json) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) throw std::runtime_error("the asset is not a JSON object");
    AdIdConfig config;
    if (j.contains("rewarded")) {
        if (!j["rewarded"].is_array()) throw std::runtime_error("\"rewarded\" is not a list");
        // One bad entry discards the whole config: after two good ids, a number as third throws
        // and none is kept.
        for (const auto& id : j["rewarded"]) config.rewarded.push_back(ReadId(id));
    }
    if (j.contains("interstitial")) config.interstitial = ReadId(j["interstitial"]);
    return config;
}

} // namespace Ad

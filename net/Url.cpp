/*
 * Keeps one process-wide Url beside the directory it is read from. The first Instance call finds
 * the asset, reads it and parses it with FromJson; later calls return the stored object, which
 * callers may change in place. FromJson throws on bad input, while Load turns each such failure
 * into a log line and a Url with empty addresses.
 */
#include "net/Url.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/AssetRoot.h"

namespace {

constexpr const char* AssetRelativePath = "config/Url.json";

struct UrlState {
    std::optional<Url> instance;
    std::string assetDirectory;
};

// A function-local static is built on the first call, so code running during static initialization
// can use it too.
UrlState& State() {
    static UrlState state;
    return state;
}

std::string ReadText(const std::string& member, const nlohmann::json& object) {
    const auto it = object.find(member);
    // A missing or null member counts as empty text; another type, such as a number, is an error.
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error("\"" + member + "\" is not a text");
    return it->get<std::string>();
}

} // namespace

Url& Url::Instance() {
    auto& state = State();
    // The empty Url of a failed load is stored as well, so the file is not tried again until a
    // reset.
    if (!state.instance) state.instance = Load();
    return *state.instance;
}

std::string Url::WebAPI() {
    const Url& url = Instance();
    return url.debugMode ? url.webAPI.debug : url.webAPI.android;
}

void Url::SetAssetDirectory(std::string directory) {
    State().assetDirectory = std::move(directory);
    // This also drops an instance put in by SetInstance, so call SetInstance after this one.
    State().instance.reset();
}

void Url::SetInstance(Url url) { State().instance = std::move(url); }
void Url::ResetInstance() { State().instance.reset(); }

Url Url::FromJson(std::string_view json) {
    const auto root = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions turned off the parser reports a syntax error as a discarded value, which
    // becomes the runtime_error callers expect.
    if (root.is_discarded()) throw std::runtime_error("not valid JSON");
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    Url url;
    if (const auto it = root.find("debugMode"); it != root.end() && !it->is_null()) {
        if (!it->is_boolean()) throw std::runtime_error("\"debugMode\" is not true or false");
        url.debugMode = it->get<bool>();
    }
    if (const auto it = root.find("webAPI"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) throw std::runtime_error("\"webAPI\" is not an object");
        url.webAPI.editor = ReadText("editor", *it);
        url.webAPI.android = ReadText("android", *it);
        url.webAPI.ios = ReadText("ios", *it);
        url.webAPI.debug = ReadText("debug", *it);
    }
    return url;
}

std::optional<std::string> Url::FindAssetFile() {
    std::error_code ec;
    const std::filesystem::path candidate = State().assetDirectory.empty()
                                                ? Engine::AssetRoot::File(AssetRelativePath)
                                                : std::filesystem::path(State().assetDirectory) / AssetRelativePath;
    // With the error_code overload a path that cannot be examined counts as not found instead of
    // throwing.
    if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    return std::nullopt;
}

Url Url::Load() {
    const auto path = FindAssetFile();
    if (!path) {
        Engine::Log::Error(std::string("Url: the asset ") + AssetRelativePath +
                           " was not found; server addresses are empty");
        return Url();
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open leaves in in a failed state and ends here. An empty file passes and is refused
    // by FromJson as not valid JSON.
    if (!in && !in.eof()) {
        Engine::Log::Error("Url: " + *path + " could not be read; server addresses are empty");
        return Url();
    }
    try {
        return FromJson(text.str());
    } catch (const std::exception& e) {
        Engine::Log::Error("Url: " + *path + ": " + e.what() + "; server addresses are empty");
        return Url();
    }
}

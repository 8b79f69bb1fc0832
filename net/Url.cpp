#include "net/Url.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

constexpr const char* AssetRelativePath = "config/Url.json";

struct UrlState {
    std::optional<Url> instance;
    std::string assetDirectory;
};

UrlState& State() {
    static UrlState state;
    return state;
}

std::optional<std::string> FindUpwards(std::filesystem::path dir) {
    std::error_code ec;
    for (int depth = 0; depth < 16 && !dir.empty(); ++depth) {
        const auto candidate = dir / "assets" / AssetRelativePath;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        const auto parent = dir.parent_path();
        if (parent == dir) break;
        dir = parent;
    }
    return std::nullopt;
}

std::string ReadText(const std::string& member, const nlohmann::json& object) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error("\"" + member + "\" is not a text");
    return it->get<std::string>();
}

} // namespace

Url& Url::Instance() {
    auto& state = State();
    if (!state.instance) state.instance = Load();
    return *state.instance;
}

std::string Url::WebAPI() {
    const Url& url = Instance();
    return url.debugMode ? url.webAPI.debug : url.webAPI.android;
}

void Url::SetAssetDirectory(std::string directory) {
    State().assetDirectory = std::move(directory);
    State().instance.reset();
}

void Url::SetInstance(Url url) { State().instance = std::move(url); }
void Url::ResetInstance() { State().instance.reset(); }

Url Url::FromJson(std::string_view json) {
    const auto root = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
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
    auto inDirectory = [&](const std::string& dir) -> std::optional<std::string> {
        const auto candidate = std::filesystem::path(dir) / AssetRelativePath;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        return std::nullopt;
    };
    if (!State().assetDirectory.empty()) return inDirectory(State().assetDirectory);
    if (const char* env = std::getenv("TOSSWAY_ASSETS"); env && *env) return inDirectory(env);
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (auto found = FindUpwards(exe.parent_path())) return found;
    }
    const auto cwd = std::filesystem::current_path(ec);
    if (!ec) return FindUpwards(cwd);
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

/*
 * Loads the links lazily into one cached value that Get hands out by reference. Load starts from
 * the built-in values and overwrites those the JSON supplies. Open is independent of the cache and
 * takes any address.
 */
#include "presentation/AppLinks.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "presentation/Localization.h"

namespace {

std::optional<AppLinks>& Cached() {
    static std::optional<AppLinks> links;
    return links;
}

} // namespace

AppLinks AppLinks::Load(std::string_view jsonText) {
    const nlohmann::json j = nlohmann::json::parse(jsonText);
    AppLinks links;
    auto read = [&](const char* name, std::string& into) {
        // A member that is absent or not a string keeps its built-in value; the others are still
        // read.
        if (const auto it = j.find(name); it != j.end() && it->is_string()) into = it->get<std::string>();
    };
    read("storePage", links.storePage);
    read("privacyPolicy", links.privacyPolicy);
    read("supportMail", links.supportMail);
    read("mailDomain", links.mailDomain);
    return links;
}

const AppLinks& AppLinks::Get() {
    auto& cached = Cached();
    if (cached) return *cached;
    const auto file = Localization::AssetsFolder() / "config" / "Links.json";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        // Throwing here sends an unreadable file down the same path as broken JSON.
        if (!in) throw std::runtime_error("cannot be read");
        cached = Load(text.str());
    } catch (const std::exception& e) {
        Engine::Log::Error("AppLinks: " + file.string() + ": " + e.what() + "; the built-in links are used");
        // The fallback is cached too, so the file is not tried again and the error is logged once.
        cached = AppLinks{};
    }
    return *cached;
}

bool AppLinks::Open(std::string_view url) {
    Engine::Application& app = Engine::Application::Instance();
    const bool opened = app.OpenURL(url);
    if (app.IsHeadless()) Engine::Log::Debug("open link: " + std::string(url));
    return opened;
}

// Destroys the cached value, so references obtained from Get earlier must not be used afterwards.
void AppLinks::ResetForTests() {
    Cached().reset();
}

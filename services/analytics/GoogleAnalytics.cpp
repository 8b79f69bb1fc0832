/*
 * Builds analytics hits as URL queries and hands them to a sender thread object. LogScreen and
 * LogEvent both go through Send, which joins the collector address with the query from HitQuery
 * and counts the hit. The tracking ids come from a JSON file read on first use and are then kept
 * for the process; the device id is kept in the key-value store. A missing or bad file is logged
 * and leaves the ids empty, so hits are still sent.
 */
#include "services/analytics/GoogleAnalytics.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/FormFields.h"
#include "net/Url.h"
#include "services/analytics/GoogleAnalyticsThread.h"

namespace Lumo {
namespace {

// An empty optional means the ids have not been read yet, which is different from ids that were
// read and are empty.
std::optional<GoogleAnalytics>& Cached() {
    static std::optional<GoogleAnalytics> instance;
    return instance;
}

// Counts hits handed to the sender, whether or not they arrive.
std::size_t sent = 0;

GoogleAnalytics Load() {
    const auto urlFile = Url::FindAssetFile();
    if (!urlFile) {
        Engine::Log::Error("GoogleAnalytics: no assets/config folder found; the tracking ids are empty");
        return {};
    }
    // The ids file is looked for in the same folder as the URL asset file, so finding one locates
    // the other.
    const auto path = std::filesystem::path(*urlFile).parent_path() / "GoogleAnalytics.json";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The stream is tested inside the try, so a file that cannot be opened is logged with its
        // path in the same way as one that does not parse.
        if (!in) throw std::runtime_error("cannot be read");
        return GoogleAnalytics::FromJson(text.str());
    } catch (const std::exception& e) {
        Engine::Log::Error("GoogleAnalytics: " + path.string() + ": " + e.what() + "; the tracking ids are empty");
        return {};
    }
}

void Send(GoogleAnalytics::HitType type, std::string_view name, std::string_view description) {
    const std::string url = GoogleAnalytics::CollectUrl() + "?" + GoogleAnalytics::HitQuery(type, name, description);
    ++sent;
    // Name and description are turned into owned strings, because the views may point at text that
    // ends with the caller's statement.
    GoogleAnalyticsThread::GetOrCreate().Send(url, type, std::string(name), std::string(description));
}

} // namespace

GoogleAnalytics& GoogleAnalytics::Instance() {
    // A failed Load is stored as well, so the file is not tried again on every hit; ResetInstance
    // makes the next call read it afresh.
    if (!Cached()) Cached() = Load();
    return *Cached();
}

void GoogleAnalytics::SetInstance(GoogleAnalytics value) { Cached() = std::move(value); }
void GoogleAnalytics::ResetInstance() {
    // Destroys the stored object, so a reference obtained earlier from Instance must not be used
    // after this.
    Cached().reset();
    sent = 0;
}

GoogleAnalytics GoogleAnalytics::FromJson(std::string_view json) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("trackingId") || !j["trackingId"].is_object())
        throw std::runtime_error("expected {\"trackingId\": {\"editor\", \"android\", \"ios\"}}");
    const auto& ids = j["trackingId"];
    GoogleAnalytics ga;
    // A missing id becomes an empty string, but one of another type, such as a number, makes value
    // throw. Load catches that too.
    ga._trackingId.editor = ids.value("editor", std::string());
    ga._trackingId.android = ids.value("android", std::string());
    ga._trackingId.ios = ids.value("ios", std::string());
    return ga;
}

std::string GoogleAnalytics::DeviceUniqueIdentifier() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Instance();
    std::string id = store.GetString(DeviceUniqueIdentifierKey);
    // An empty stored value counts as none. Once saved, the stored id wins over the one the
    // platform reports, so it stays the same between starts.
    if (id.empty()) {
        id = Engine::Application::Instance().DeviceUniqueIdentifier();
        store.SetString(DeviceUniqueIdentifierKey, id);
        store.Save();
    }
    return id;
}

std::string GoogleAnalytics::HitQuery(HitType type, std::string_view name, std::string_view description) {
    using Lumo4::Network::FormFields;
    Engine::Application& app = Engine::Application::Instance();
    std::string q;
    q.reserve(320);
    // Values are appended exactly as given, so free text has to be escaped by the caller. The
    // first pair gets no separator: v and ul give v=1&ul=...
    auto add = [&q](std::string_view key, std::string_view value) {
        if (!q.empty()) q += '&';
        q += key;
        q += '=';
        q += value;
    };
    add("v", "1");
    add("ul", FormFields::Escape(app.SystemLanguageName()));
    add("t", type == HitType::Screen ? "appview" : "event");
    // Width comes first: a screen 1080 wide and 1920 high gives 1080x1920.
    add("sr", std::to_string(app.ScreenWidth()) + "x" + std::to_string(app.ScreenHeight()));
    add("an", FormFields::Escape(app.ProductName()));
    add("a", "448166238");
    add("tid", Instance()._trackingId.android);
    add("aid", app.Identifier());
    add("cid", FormFields::Escape(DeviceUniqueIdentifier()));
    add("_u", ".sB");
    add("av", app.Version());
    add("_v", "ma1b3");
    add("qt", "2500");
    add("z", "185");
    // A screen hit carries only its name and drops the description. An event carries both, and an
    // empty description still adds an ea field with no value.
    if (type == HitType::Screen) {
        add("cd", FormFields::Escape(name));
    } else {
        add("ec", FormFields::Escape(name));
        add("ea", FormFields::Escape(description));
    }
    return q;
}

std::string GoogleAnalytics::CollectUrl() { return Url::WebAPI() + CollectPath; }

void GoogleAnalytics::LogScreen(std::string_view screenName) { Send(HitType::Screen, screenName, {}); }

void GoogleAnalytics::LogEvent(std::string_view eventName, std::string_view description) {
    Send(HitType::Event, eventName, description);
}

std::size_t GoogleAnalytics::SentCount() { return sent; }

} // namespace Lumo

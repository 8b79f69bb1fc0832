/*
 * Turns a JSON list of house adverts into checked entries and one finished response body, then
 * serves that body. Load reads the file and passes its text to FromJson, which throws at the first
 * bad entry. Requests only copy the finished string, so they need no lock. The registered handler
 * keeps a pointer to the inventory, which therefore must not move or be destroyed while the
 * listener serves.
 */
#include "server/ads/HouseAdInventory.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "server/api/ServerContext.h"

namespace TosswayServer {
namespace {

// Accepts hex digits of either case: "#1aF09c" passes, while "#fff" fails on its length.
bool IsColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::string Text(const nlohmann::json& ad, const char* field, const std::string& where) {
    // The contains test has to come first, because operator[] on a const JSON object requires the
    // key to exist.
    if (!ad.contains(field) || !ad[field].is_string() || ad[field].get<std::string>().empty() ||
        ad[field].get<std::string>().size() > 64)
        throw std::runtime_error(where + ": \"" + field + "\" must be a text of 1 to 64 characters");
    return ad[field].get<std::string>();
}

int Seconds(const nlohmann::json& ad, const char* field, int min, int max, const std::string& where) {
    // The range is checked as long long before narrowing to int, so 5000000000 is refused instead
    // of wrapping. A value written as 12.0 is refused too, as it is not an integer in JSON terms
    // here.
    if (!ad.contains(field) || !ad[field].is_number_integer() || ad[field].get<long long>() < min ||
        ad[field].get<long long>() > max)
        throw std::runtime_error(where + ": \"" + field + "\" must be a whole number of seconds from " +
                                 std::to_string(min) + " to " + std::to_string(max));
    return ad[field].get<int>();
}

} // namespace

HouseAdInventory HouseAdInventory::FromJson(std::string_view json) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("house adverts: not JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("ads") || !j["ads"].is_array())
        throw std::runtime_error("house adverts: expected {\"ver\": N, \"ads\": [...]}");
    HouseAdInventory inventory;
    // A missing "ver" becomes 0, and clients are sent that 0.
    inventory.ver_ = j.value("ver", 0);
    // The answer is rebuilt from checked fields, so extra fields in the file never reach a client.
    nlohmann::json out = {{"ver", inventory.ver_}, {"ads", nlohmann::json::array()}};
    for (std::size_t i = 0; i < j["ads"].size(); ++i) {
        const nlohmann::json& a = j["ads"][i];
        // Entries count from 0: a fault in the second advert is reported as entry 1.
        const std::string where = "house adverts: entry " + std::to_string(i);
        if (!a.is_object()) throw std::runtime_error(where + " is not an object");
        HouseAd ad;
        ad.id = Text(a, "id", where);
        ad.kind = Text(a, "kind", where);
        if (ad.kind != "room" && ad.kind != "ball" && ad.kind != "shop")
            throw std::runtime_error(where + ": \"kind\" must be room, ball or shop");
        ad.title = Text(a, "title", where);
        ad.body = Text(a, "body", where);
        ad.seconds = Seconds(a, "seconds", 1, 60, where);
        // The upper bound is the length just read, so "seconds" must be parsed first. With 15
        // seconds, a skip of 15 passes and 16 throws.
        ad.skip = Seconds(a, "skip", 0, ad.seconds, where);
        // The palette is optional; without it the answer carries an empty list.
        if (a.contains("palette")) {
            if (!a["palette"].is_array()) throw std::runtime_error(where + ": \"palette\" must be a list");
            for (const auto& c : a["palette"]) {
                if (!c.is_string() || !IsColour(c.get<std::string>()))
                    throw std::runtime_error(where + ": a palette colour must be #rrggbb");
                ad.palette.push_back(c.get<std::string>());
            }
        }
        out["ads"].push_back({{"id", ad.id},
                              {"kind", ad.kind},
                              {"title", ad.title},
                              {"body", ad.body},
                              {"palette", ad.palette},
                              {"seconds", ad.seconds},
                              {"skip", ad.skip}});
        // Moved only after the JSON entry has copied the fields, since the move may leave them
        // empty.
        inventory.ads_.push_back(std::move(ad));
    }
    inventory.answer_ = out.dump();
    return inventory;
}

HouseAdInventory HouseAdInventory::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("house adverts: cannot read " + path);
    std::stringstream text;
    // An empty file gives an empty text, which FromJson rejects as not JSON.
    text << in.rdbuf();
    return FromJson(text.str());
}

std::string HouseAdInventory::PathBeside(const std::string& masterPath, const std::string& defaultMasterPath) {
    const auto beside = std::filesystem::path(masterPath).parent_path() / "house_ads.json";
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    // The fallback is not checked here; Load throws if it cannot be opened.
    if (std::filesystem::exists(beside, ec)) return beside.string();
    return (std::filesystem::path(defaultMasterPath).parent_path() / "house_ads.json").string();
}

Answer HouseAdInventory::GetHouseAdList(const Form&) const {
    return Answer{200, answer_, "application/json"};
}

void HouseAdInventory::Routes(HttpListener& listener) const {
    listener.Post(FunctionPath("Ad", kFunction), [this](const Request& r) { return GetHouseAdList(r.form); },
                  HttpListener::Runs::Quick);
}

} // namespace TosswayServer

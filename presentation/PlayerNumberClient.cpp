/*
 * Fetches the player's number from the server, checks it, stores the bare digits and returns them
 * grouped for display. Parse turns any malformed answer into an empty string, which Fetch reports
 * as an error before touching the store, so an earlier number survives a failed fetch.
 */
#include "presentation/PlayerNumberClient.h"

#include <stdexcept>

#include "data/SaveData.h"
#include "engine/storage/KeyValueStore.h"
#include "net/ControllerBase.h"
#include "net/Url.h"

namespace {
bool AllDigits(std::string_view s) {
    // An empty text passes this loop; Parse rules it out by its length check.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
} // namespace

std::string PlayerNumberClient::Format(std::string_view digits) {
    // Any other length comes back ungrouped, so an empty store gives an empty string.
    if (digits.size() != 11) return std::string(digits);
    return std::string(digits.substr(0, 4)) + " " + std::string(digits.substr(4, 4)) + " " +
           std::string(digits.substr(8));
}

std::string PlayerNumberClient::Stored() {
    return Format(Engine::KeyValueStore::Instance().GetString(StoreKey));
}

std::string PlayerNumberClient::Parse(std::string_view bytes) {
    // A MessagePack text: fixstr (0xa0 | length) or str8 (0xd9, length).
    if (bytes.empty()) return {};
    const auto first = static_cast<unsigned char>(bytes[0]);
    std::string_view body;
    // The top three bits mark a fixstr and the low five hold its length: 0xab gives 0xa0 and 11.
    // The rest must match that length exactly, so both truncated answers and trailing bytes are
    // refused.
    if ((first & 0xe0) == 0xa0) {
        body = bytes.substr(1);
        if (body.size() != (first & 0x1fu)) return {};
    } else if (first == 0xd9 && bytes.size() >= 2) {
        body = bytes.substr(2);
        if (body.size() != static_cast<unsigned char>(bytes[1])) return {};
    } else {
        return {};
    }
    return body.size() == 11 && AllDigits(body) ? std::string(body) : std::string();
}

Engine::Task<std::string> PlayerNumberClient::Fetch() {
    const std::string id = SaveData::GenerateId();
    // Checked before the request is built, so nothing is sent without an id.
    if (id.empty()) throw std::runtime_error("no account yet: the player number cannot be asked for");
    const Lumo4::Network::ControllerBase user(Url::WebAPI(), "UserController");
    Lumo4::Network::FormFields fields;
    fields.Set("generate_id", id);
    const Lumo4::Network::WebResponse answer = co_await user.PostAsync("GetPlayerNumber", std::move(fields));
    const std::string digits = Parse(answer.data);
    if (digits.empty()) throw std::runtime_error("GetPlayerNumber: the answer is not a player number");
    Engine::KeyValueStore::Instance().SetString(StoreKey, digits);
    co_return Format(digits);
}

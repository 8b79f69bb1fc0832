/*
 * Turns a store's contents into JSON text and puts such text back into a store. Both directions
 * carry a type letter beside each value, because a key read as another type gives the default.
 * Apply collects all rows in a local list before it touches the store, so a bad row cannot leave
 * it half replaced.
 */
#include "engine/storage/StoreSnapshot.h"

#include <nlohmann/json.hpp>

#include <variant>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace Engine::StoreSnapshot {

std::string Write(const KeyValueStore& store) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& e : store.Entries()) {
        if (const int* i = std::get_if<int>(&e.value)) entries.push_back({e.key, "i", *i});
        else if (const float* f = std::get_if<float>(&e.value)) entries.push_back({e.key, "f", *f});
        else entries.push_back({e.key, "s", std::get<std::string>(e.value)});
    }
    // dump() throws on a string that is not valid UTF-8, and the empty result stands for that
    // failure.
    try {
        return nlohmann::json{{"entries", std::move(entries)}}.dump();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

bool Apply(std::string_view text, KeyValueStore& store, std::string& error) {
    std::vector<KeyValueStore::Entry> entries;
    // Parse errors, a missing "entries", wrong value types and the throws below all end in the one
    // catch.
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        for (const auto& row : doc.at("entries")) {
            if (!row.is_array() || row.size() != 3) throw std::runtime_error("an entry is not [key, type, value]");
            const std::string key = row[0].get<std::string>();
            const std::string type = row[1].get<std::string>();
            if (type == "i") entries.push_back({key, row[2].get<int>()});
            else if (type == "f") entries.push_back({key, row[2].get<float>()});
            else if (type == "s") entries.push_back({key, row[2].get<std::string>()});
            else throw std::runtime_error("unknown type \"" + type + "\" of " + key);
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Clearing first drops keys the snapshot lacks; with rows a and b, an existing c disappears.
    store.DeleteAll();
    for (const auto& e : entries) {
        if (const int* i = std::get_if<int>(&e.value)) store.SetInt(e.key, *i);
        else if (const float* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
        else store.SetString(e.key, std::get<std::string>(e.value));
    }
    return true;
}

} // namespace Engine::StoreSnapshot

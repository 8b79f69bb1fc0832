/*
 * Reads the process-wide counts back, singly or as one JSON section, and clears them.
 */
#include "play/PlayTally.h"

namespace {

// Uses find, not operator[], so asking for a key never counted gives 0 without adding an entry
// that Section would then list.
template <class M, class K>
int Lookup(const M& map, const K& key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

} // namespace

int PlayTally::CupIns(int cupId) { return Lookup(cupIns_, cupId); }
int PlayTally::Purchases(std::string_view kind) { return Lookup(purchases_, kind); }
int PlayTally::Claims(std::string_view kind) { return Lookup(claims_, kind); }

nlohmann::ordered_json PlayTally::Section() {
    // Starting from array() and object() keeps an empty tally as [] or {}; a default value would
    // be written as null.
    nlohmann::ordered_json cups = nlohmann::ordered_json::array();
    for (const auto& [cupId, count] : cupIns_) cups.push_back({{"cupId", cupId}, {"count", count}});
    nlohmann::ordered_json purchases = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : purchases_) purchases[kind] = count;
    nlohmann::ordered_json claims = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : claims_) claims[kind] = count;
    return {{"throws", throws_}, {"cupIns", cups}, {"purchases", purchases}, {"claims", claims}};
}

void PlayTally::Reset() {
    throws_ = 0;
    cupIns_.clear();
    purchases_.clear();
    claims_.clear();
}

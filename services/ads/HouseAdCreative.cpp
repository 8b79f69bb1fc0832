/*
 * Turns the inventory text into a list of adverts, all or nothing: one bad entry throws and the
 * adverts read before it are dropped. Two helpers check the required fields, and their messages
 * carry the entry's zero-based index and the field name, which the house provider passes on as the
 * load error.
 */
#include "services/ads/HouseAdCreative.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Ad {
namespace {

std::string Text(const nlohmann::json& a, const char* field, std::size_t i) {
    const auto it = a.find(field);
    // The type test must come before the reads, since get throws its own error for a non-string.
    // The limit of 64 counts bytes, not characters.
    if (it == a.end() || !it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 64)
        throw std::runtime_error("house advert " + std::to_string(i) + ": \"" + field + "\" is missing or invalid");
    return it->get<std::string>();
}

// Both bounds are inclusive. The range is tested as long long before narrowing, so 4294967297 is
// refused instead of possibly turning into 1. A fraction such as 5.0 is refused too.
int Seconds(const nlohmann::json& a, const char* field, int min, int max, std::size_t i) {
    const auto it = a.find(field);
    if (it == a.end() || !it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max)
        throw std::runtime_error("house advert " + std::to_string(i) + ": \"" + field + "\" is missing or out of range");
    return it->get<int>();
}

} // namespace

std::vector<HouseAdCreative> HouseAdCreative::ParseInventory(std::string_view json) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error("the house-advert inventory is not JSON");
    }
    if (!j.is_object() || !j.contains("ads") || !j["ads"].is_array())
        throw std::runtime_error("the house-advert inventory has no list of adverts");
    std::vector<HouseAdCreative> ads;
    for (std::size_t i = 0; i < j["ads"].size(); ++i) {
        const nlohmann::json& a = j["ads"][i];
        if (!a.is_object()) throw std::runtime_error("house advert " + std::to_string(i) + " is not an object");
        HouseAdCreative ad;
        ad.id = Text(a, "id", i);
        ad.kind = Text(a, "kind", i);
        ad.title = Text(a, "title", i);
        ad.body = Text(a, "body", i);
        ad.seconds = Seconds(a, "seconds", 1, 60, i);
        // Needs seconds to be read first, as it is the upper bound: an advert of 15 seconds
        // accepts a skip of 0 to 15.
        ad.skip = Seconds(a, "skip", 0, ad.seconds, i);
        // The palette is optional: when it is absent or not an array the list stays empty, and
        // entries that are not strings are left out without an error.
        if (const auto p = a.find("palette"); p != a.end() && p->is_array())
            for (const auto& c : *p)
                if (c.is_string()) ad.palette.push_back(c.get<std::string>());
        ads.push_back(std::move(ad));
    }
    if (ads.empty()) throw std::runtime_error("No fill: the house-advert inventory is empty");
    return ads;
}

} // namespace Ad

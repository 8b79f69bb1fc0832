#pragma once
// One house advert of the game server's inventory (GetHouseAdList): what it shows and for how long.
#include <string>
#include <string_view>
#include <vector>

namespace Ad {

struct HouseAdCreative {
    std::string id;
    std::string kind;  // "room", "ball" or "shop": which picture is drawn
    std::string title; // translation keys
    std::string body;
    std::vector<std::string> palette; // "#rrggbb" colours of the picture, background first
    int seconds = 0;                  // length in game seconds
    int skip = 0;                     // seconds before an interstitial may be closed

    // The inventory's JSON ({"ver", "ads": [...]}). Throws std::runtime_error for text that is not JSON of that
    // shape, for an entry with a missing or out-of-range field, and for an inventory with no advert.
    static std::vector<HouseAdCreative> ParseInventory(std::string_view json);
};

} // namespace Ad

#pragma once
// The house adverts the game shows through its own advert provider: a small list of adverts for the game's own
// rooms, balls and shop, read from assets/server/house_ads.json (beside master.json). Read-only once loaded, so
// every request thread may use it.
//
// GetHouseAdList (POST /Android/Ad/GetHouseAdList, no fields) answers the inventory as JSON:
//   {"ver": 1, "ads": [{"id", "kind": "room"|"ball"|"shop", "title", "body" (translation keys),
//                       "palette": ["#rrggbb", ...], "seconds" (length), "skip" (seconds before an interstitial
//                       may be closed)}]}
#include <string>
#include <string_view>
#include <vector>

#include "server/http/HttpListener.h"

namespace TosswayServer {

struct HouseAd {
    std::string id;
    std::string kind;
    std::string title;
    std::string body;
    std::vector<std::string> palette;
    int seconds = 0;
    int skip = 0;
};

class HouseAdInventory {
public:
    static constexpr const char* kFunction = "GetHouseAdList";

    // Throws std::runtime_error naming the entry and the field that is wrong.
    static HouseAdInventory FromJson(std::string_view json);
    static HouseAdInventory Load(const std::string& path);
    // house_ads.json in the folder of masterPath, or else the one beside the default master file.
    static std::string PathBeside(const std::string& masterPath, const std::string& defaultMasterPath);

    // The function: form fields in, status and body out.
    Answer GetHouseAdList(const Form& form) const;
    void Routes(HttpListener& listener) const; // this outlives listener

    const std::vector<HouseAd>& Ads() const { return ads_; }

private:
    int ver_ = 0;
    std::vector<HouseAd> ads_;
    std::string answer_; // the JSON, built once
};

} // namespace TosswayServer

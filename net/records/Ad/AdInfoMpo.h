#pragma once

#include "net/records/RecordTypes.h"

namespace Lumo4::Ad::Mpo {

using TosswayWebAPI::ServerShared::Text;

// One advert rule. Only spot, type and percent travel; ver, app_ver and language are set only for the built-in defaults and decode as 0, absent and absent.
struct AdInfoMpo {
    int ver = 0;
    Text app_ver;
    int spot = 0;    // where in the game the rule applies
    int type = 0;    // which kind of advert; only -1 means something to the client
    int percent = 0; // chance in percent
    Text language;

    static constexpr std::string_view kName = "AdInfoMpo";
    // Members in key order: element i of the encoded array is member i. The declared members that are not listed are not encoded.
    static constexpr std::array<std::string_view, 3> kKeys{"spot", "type", "percent"};
    static constexpr auto Members() { return std::tuple{&AdInfoMpo::spot, &AdInfoMpo::type, &AdInfoMpo::percent}; }
    bool operator==(const AdInfoMpo&) const = default;
};

} // namespace Lumo4::Ad::Mpo

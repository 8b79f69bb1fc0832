#pragma once

#include "net/records/Ad/AdInfoMpo.h"
#include "net/records/RecordTypes.h"

namespace Lumo4::Ad::Mpo {

using TosswayWebAPI::ServerShared::MpoList;

// Answer of GetAdList; also the device's cached advert rules.
struct AdInfoesMpo {
    MpoList<AdInfoMpo> AdInfoes;
    int ver = 0; // version of the rule list

    static constexpr std::string_view kName = "AdInfoesMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 2> kKeys{"AdInfoes", "ver"};
    static constexpr auto Members() { return std::tuple{&AdInfoesMpo::AdInfoes, &AdInfoesMpo::ver}; }
    bool operator==(const AdInfoesMpo&) const = default;
};

} // namespace Lumo4::Ad::Mpo

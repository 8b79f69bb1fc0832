#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/DecoObjeTblDataMpo.h"

namespace TosswayWebAPI::ServerShared::UserProperty {

// Answer of DecoObjeInsert.
struct DecorationObjeMpo {
    MpoList<StageObje::DecoObjeTblDataMpo> obje_list; // owned decorations after the insert
    int diamond = 0;                                  // balance after payment
    int success = 0;                                  // 1 = done

    static constexpr std::string_view kName = "DecorationObjeMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 3> kKeys{"obje_list", "diamond", "success"};
    static constexpr auto Members() {
        return std::tuple{&DecorationObjeMpo::obje_list, &DecorationObjeMpo::diamond, &DecorationObjeMpo::success};
    }
    bool operator==(const DecorationObjeMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::UserProperty

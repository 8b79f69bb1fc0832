#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/DecoObjeTblDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetDecoObjeTbl and InsertDecoObjeTbl.
struct DecoObjeTblListMpo {
    MpoList<DecoObjeTblDataMpo> decoObjeTblDataMpoList;

    static constexpr std::string_view kName = "DecoObjeTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"decoObjeTblDataMpoList"};
    static constexpr auto Members() { return std::tuple{&DecoObjeTblListMpo::decoObjeTblDataMpoList}; }
    bool operator==(const DecoObjeTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/StageObje/DecoObjeMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::StageObje {

// Answer of GetDecoObjeMst.
struct DecoObjeMstListMpo {
    MpoList<DecoObjeMstDataMpo> decoObjeMstDataMpoList;

    static constexpr std::string_view kName = "DecoObjeMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"decoObjeMstDataMpoList"};
    static constexpr auto Members() { return std::tuple{&DecoObjeMstListMpo::decoObjeMstDataMpoList}; }
    bool operator==(const DecoObjeMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::StageObje

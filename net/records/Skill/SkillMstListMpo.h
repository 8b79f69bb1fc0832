#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/Skill/SkillMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::Skill {

// Answer of GetSkillMst.
struct SkillMstListMpo {
    MpoList<SkillMstDataMpo> skillMstDataList;

    static constexpr std::string_view kName = "SkillMstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"skillMstDataList"};
    static constexpr auto Members() { return std::tuple{&SkillMstListMpo::skillMstDataList}; }
    bool operator==(const SkillMstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Skill

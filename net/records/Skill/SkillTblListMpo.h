#pragma once

#include "net/records/RecordTypes.h"
#include "net/records/Skill/SkillTblDataMpo.h"

namespace TosswayWebAPI::ServerShared::Skill {

// Answer of GetSkillTbl and UpdateSkillTbl.
struct SkillTblListMpo {
    MpoList<SkillTblDataMpo> skillTblDataList;

    static constexpr std::string_view kName = "SkillTblListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 1> kKeys{"skillTblDataList"};
    static constexpr auto Members() { return std::tuple{&SkillTblListMpo::skillTblDataList}; }
    bool operator==(const SkillTblListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Skill

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Skill {

// A skill of the user with its level.
struct SkillTblDataMpo {
    int skill_id = 0;
    int skill_level = 0;

    SkillTblDataMpo() = default;
    SkillTblDataMpo(int skillId, int skillLevel) : skill_id(skillId), skill_level(skillLevel) {}

    static constexpr std::string_view kName = "SkillTblDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 2> kKeys{"skill_id", "skill_level"};
    static constexpr auto Members() { return std::tuple{&SkillTblDataMpo::skill_id, &SkillTblDataMpo::skill_level}; }
    bool operator==(const SkillTblDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Skill

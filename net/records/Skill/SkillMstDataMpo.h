#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Skill {

// Master row of a skill.
struct SkillMstDataMpo {
    int skill_id = 0;
    Text level_up_point; // decimal text of a double
    int second = 0;
    int level_up_rate = 0; // percent
    int second_rate = 0;
    int max_level = 0;

    static constexpr std::string_view kName = "SkillMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 6> kKeys{"skill_id",      "level_up_point", "second",
                                                           "level_up_rate", "second_rate",    "max_level"};
    static constexpr auto Members() {
        return std::tuple{&SkillMstDataMpo::skill_id,    &SkillMstDataMpo::level_up_point,
                          &SkillMstDataMpo::second,      &SkillMstDataMpo::level_up_rate,
                          &SkillMstDataMpo::second_rate, &SkillMstDataMpo::max_level};
    }
    bool operator==(const SkillMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Skill

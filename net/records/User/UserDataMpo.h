#pragma once

#include "net/records/Ball/BallTblDataMpo.h"
#include "net/records/Mission/MissionTblDataMpo.h"
#include "net/records/RecordTypes.h"
#include "net/records/Skill/SkillTblDataMpo.h"
#include "net/records/StageObje/CupTblDataMpo.h"
#include "net/records/StageObje/DecoObjeTblDataMpo.h"
#include "net/records/StageObje/StageObjeTblDataMpo.h"
#include "net/records/StageObje/ThrowPositionTblDataMpo.h"
#include "net/records/UserProperty/PropertyDataMpo.h"

namespace TosswayWebAPI::ServerShared::User {

// Answer of GetUserData: the user's whole server-side state.
struct UserDataMpo {
    MpoList<Mission::MissionTblDataMpo> missionTblMpoList;               // cleared missions
    MpoList<StageObje::CupTblDataMpo> cupTblMpoList;                     // released cups with their levels
    MpoList<StageObje::StageObjeTblDataMpo> stageObjeTblMpoList;         // bought stage objects
    MpoList<StageObje::DecoObjeTblDataMpo> decoObjeTblMpoList;           // owned decorations
    MpoList<StageObje::ThrowPositionTblDataMpo> throwPositionTblMpoList; // throw positions with best rates
    MpoList<Ball::BallTblDataMpo> ballTblList;                           // owned balls
    std::optional<UserProperty::PropertyDataMpo>
        propertyData;                                // currencies and tickets; absent when the server sent nil
    MpoList<Skill::SkillTblDataMpo> skillTblMpoList; // skills with levels

    static constexpr std::string_view kName = "UserDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 8> kKeys{
        "missionTblMpoList",       "cupTblMpoList", "stageObjeTblMpoList", "decoObjeTblMpoList",
        "throwPositionTblMpoList", "ballTblList",   "propertyData",        "skillTblMpoList"};
    static constexpr auto Members() {
        return std::tuple{
            &UserDataMpo::missionTblMpoList,  &UserDataMpo::cupTblMpoList,           &UserDataMpo::stageObjeTblMpoList,
            &UserDataMpo::decoObjeTblMpoList, &UserDataMpo::throwPositionTblMpoList, &UserDataMpo::ballTblList,
            &UserDataMpo::propertyData,       &UserDataMpo::skillTblMpoList};
    }
    bool operator==(const UserDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::User

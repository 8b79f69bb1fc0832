#pragma once

#include "net/records/Ball/BallMstDataMpo.h"
#include "net/records/Mission/MissionMstDataMpo.h"
#include "net/records/RecordTypes.h"
#include "net/records/Skill/SkillMstDataMpo.h"
#include "net/records/StageObje/CupMstDataMpo.h"
#include "net/records/StageObje/DecoObjeMstDataMpo.h"
#include "net/records/StageObje/StageObjeMstDataMpo.h"
#include "net/records/StageObje/ThrowPositionMstDataMpo.h"

namespace TosswayWebAPI::ServerShared::MstData {

// Answer of GetGameMst: every master table at once. The server sends one more element after the last key; decoding skips it.
struct MstListMpo {
    MpoList<Mission::MissionMstDataMpo> missionMstMpoList;
    MpoList<StageObje::CupMstDataMpo> cupMstMpoList;
    MpoList<StageObje::StageObjeMstDataMpo> stageObjeMstMpoList;
    MpoList<StageObje::DecoObjeMstDataMpo> decoObjeMstMpoList;
    MpoList<StageObje::ThrowPositionMstDataMpo> throwPositionMstMpoList;
    MpoList<Ball::BallMstDataMpo> ballMstList;
    MpoList<Skill::SkillMstDataMpo> skillMstDataList;

    static constexpr std::string_view kName = "MstListMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 7> kKeys{
        "missionMstMpoList",       "cupMstMpoList", "stageObjeMstMpoList", "decoObjeMstMpoList",
        "throwPositionMstMpoList", "ballMstList",   "skillMstDataList"};
    static constexpr auto Members() {
        return std::tuple{&MstListMpo::missionMstMpoList,       &MstListMpo::cupMstMpoList,
                          &MstListMpo::stageObjeMstMpoList,     &MstListMpo::decoObjeMstMpoList,
                          &MstListMpo::throwPositionMstMpoList, &MstListMpo::ballMstList,
                          &MstListMpo::skillMstDataList};
    }
    bool operator==(const MstListMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::MstData

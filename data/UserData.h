#pragma once
// What the player owns. The loading flow replaces every list (server) or appends to the starting content
// (device copies); purchases append or replace whole lists with the server's answer. No list is sorted.
// Main thread only.
#include "data/BallData.h"
#include "data/CupLevelMpo.h"
#include "data/DecorationObjeData.h"
#include "data/StageObjeMpo.h"
#include "data/ThrowPositionData.h"
#include "net/records/Mission/MissionTblDataMpo.h"
#include "net/records/Skill/SkillTblDataMpo.h"

#include <vector>

class UserData {
public:
    using SkillTblDataMpo = TosswayWebAPI::ServerShared::Skill::SkillTblDataMpo;
    using MissionTblDataMpo = TosswayWebAPI::ServerShared::Mission::MissionTblDataMpo;

    static std::vector<DecorationObjeData> StartDecorationObjeGetList(); // decorations 2 and 4
    static std::vector<SkillTblDataMpo> StartSkillDataList();            // skills 1 and 2 at level 1

    static inline std::vector<CupLevelMpo> CupLevelList;
    static inline std::vector<StageObjeMpo> StageObjeList;
    static inline std::vector<DecorationObjeData> DecorationObjeGetList = StartDecorationObjeGetList();
    static inline std::vector<ThrowPositionData> ThrowPositionDataList;
    static inline std::vector<BallData> BallGetList;
    static inline std::vector<SkillTblDataMpo> SkillDataList = StartSkillDataList();
    static inline std::vector<MissionTblDataMpo> MissionClearList;

    // Debug menu: every cup at level 1, every stage object and decoration, and every throw position of the
    // master table with a best rate of 2, replacing the lists. The server half is sent by the caller,
    // StageManager::DebugNewReleaseCup (its DebugRelease), since this layer does not talk to the server.
    static void DebugNewCupRelease();

    static void ResetToStart(); // every list back to its content at process start (tests, debug reset)

    // What the game server gives a new account, for play that skips the boot (a direct start in Game, tests):
    // the first cup at level 1, its first throw position rated 1, and the first ball.
    static void SetNewPlayerItems();
};

#pragma once
// The game's master tables. They hold the built-in rows from process start until the loading flow or the
// device copies replace them; a table is replaced whole by assigning a new list and is never edited in place.
// Rows keep the order in which they arrived. Main thread only; a reader that needs the old rows across a wait
// takes a copy of the list, since a replacement invalidates references into it.
#include "data/BallMst.h"
#include "data/CupMst.h"
#include "data/DecorationObjeMst.h"
#include "data/MissionMst.h"
#include "data/SkillMst.h"
#include "data/StageObjeMst.h"
#include "data/ThrowPositionMst.h"
#include "data/TicketMst.h"
#include "data/TutorialMst.h"

#include <array>
#include <optional>
#include <vector>

class MstData {
public:
    static std::vector<CupMst> DefaultCupMsts();
    static std::vector<BallMst> DefaultBallMsts();
    static std::vector<::StageObjeMst> DefaultStageObjeMst();
    static std::vector<::DecorationObjeMst> DefaultDecorationObjeMst();
    static std::vector<ThrowPositionMst> DefaultThrowPositionMsts();
    static std::vector<MissionMst> DefaultMissionMsts();

    static inline std::vector<CupMst> CupMsts = DefaultCupMsts(); // cup n at position n - 1
    static inline std::vector<BallMst> BallMsts = DefaultBallMsts();
    static inline std::vector<::StageObjeMst> StageObjeMst = DefaultStageObjeMst();
    static inline std::vector<::DecorationObjeMst> DecorationObjeMst = DefaultDecorationObjeMst();
    static inline std::vector<ThrowPositionMst> ThrowPositionMsts = DefaultThrowPositionMsts();
    static inline std::vector<MissionMst> MissionMsts = DefaultMissionMsts();
    static inline std::vector<SkillMst> SkillMsts;
    static inline std::vector<TicketMst> TimeTicketMsts;
    static constexpr std::array<TutorialMst, 6> TutorialMsts{TutorialMst(1), TutorialMst(2), TutorialMst(3),
                                                             TutorialMst(4), TutorialMst(5), TutorialMst(6)};

    // The first ball with this id; the first row when none has it; nothing when the table is empty.
    static std::optional<BallMst> GetBallMstFromId(int ballId);
    // The first mission, in table order, that UserData.MissionClearList does not hold; nothing when all are cleared.
    static std::optional<MissionMst> GetNowMission();

    static void ResetToBuiltIn(); // every table back to its built-in rows (tests, debug reset)
};

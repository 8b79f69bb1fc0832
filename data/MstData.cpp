/*
 * Supplies the built-in rows of the master tables and looks up balls and missions in whichever
 * rows are current. The tables start from the Default functions, loaders may replace them later,
 * and ResetToBuiltIn puts the built-in rows back. The current mission is not stored: it is worked
 * out on each call from the mission table and UserData::MissionClearList.
 */
#include "data/MstData.h"

#include "data/UserData.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <string>

std::vector<CupMst> MstData::DefaultCupMsts() {
    return {
        CupMst(1, 1.1f, 2, 1.1f, 10, "cup1", 1, 10.0, "1自室"),
        CupMst(2, 1.1f, 2, 1.3f, 100, "cup2", 3, 10.0, "2寝室"),
        CupMst(3, 1.1f, 2, 1.1f, 100, "cup3", 5, 10.0, "3書斎"),
        CupMst(4, 1.1f, 2, 2.0f, 100, "cup4", 1, 10.0, "4廊下"),
        CupMst(5, 1.1f, 2, 1.5f, 100, "cup5", 1, 10.0, "5リビング"),
    };
}

std::vector<BallMst> MstData::DefaultBallMsts() {
    std::vector<BallMst> balls;
    balls.emplace_back(1, "ボール1", 4, 1, 0.0, 0, 0);
    for (int id = 2; id <= 12; ++id) {
        // Balls 2 to 5 get throw power 4, balls 6 to 10 get 5, and 11 and 12 get 6. Ball 1 is
        // added apart because its point rate and price differ.
        int throwPower = id <= 5 ? 4 : (id <= 10 ? 5 : 6);
        balls.emplace_back(id, "ボール" + std::to_string(id), throwPower, 150, 100.0, 0, 0);
    }
    return balls;
}

namespace {

// Objects 1-6 stand in room 1, 7-12 in room 2, 13-18 in room 3 and 19-21 in room 4.
int CupOfObje(int objeId) { return std::min((objeId - 1) / 6 + 1, 4); }

} // namespace

std::vector<::StageObjeMst> MstData::DefaultStageObjeMst() {
    std::vector<::StageObjeMst> rows;
    for (int id = 1; id <= 21; ++id) rows.emplace_back(CupOfObje(id), id, 1, "Obje " + std::to_string(id));
    return rows;
}

std::vector<::DecorationObjeMst> MstData::DefaultDecorationObjeMst() {
    std::vector<::DecorationObjeMst> rows;
    for (int id = 1; id <= 21; ++id) rows.emplace_back(CupOfObje(id), id, 100, "Deco Obje " + std::to_string(id));
    return rows;
}

std::vector<ThrowPositionMst> MstData::DefaultThrowPositionMsts() {
    std::vector<ThrowPositionMst> rows;
    for (int cup = 1; cup <= 5; ++cup) {
        // Ids run on without gaps, two for each cup: cup 3 gets 5 and 6. Position 1 unlocks at
        // level 1, position 2 at level 10.
        rows.emplace_back(2 * cup - 1, cup, 1, 3, 1, "");
        rows.emplace_back(2 * cup, cup, 2, 3, 10, "");
    }
    return rows;
}

std::vector<MissionMst> MstData::DefaultMissionMsts() {
    return {MissionMst(1, static_cast<int>(MissionType::GetBallCount), 15, 0, 1, "ポイント", "ポイント100獲得")};
}

std::optional<BallMst> MstData::GetBallMstFromId(int ballId) {
    // Calling front() on an empty vector is undefined, so an empty table has to leave here.
    if (BallMsts.empty()) return std::nullopt;
    for (const auto& ball : BallMsts)
        if (ball.ballId == ballId) return ball;
    return BallMsts.front();
}

std::optional<MissionMst> MstData::GetNowMission() {
    for (std::size_t i = 0; i < MissionMsts.size(); ++i) {
        const auto& mission = MissionMsts[i];
        bool cleared = std::any_of(UserData::MissionClearList.begin(), UserData::MissionClearList.end(),
                                   [&](const auto& c) { return c.mission_id == mission.id; });
        if (!cleared) {
            Engine::Log::Debug("未クリア : " + std::to_string(i));
            return mission;
        }
    }
    return std::nullopt;
}

void MstData::ResetToBuiltIn() {
    CupMsts = DefaultCupMsts();
    BallMsts = DefaultBallMsts();
    StageObjeMst = DefaultStageObjeMst();
    DecorationObjeMst = DefaultDecorationObjeMst();
    ThrowPositionMsts = DefaultThrowPositionMsts();
    MissionMsts = DefaultMissionMsts();
    // These two tables have no built-in rows, so their reset state is empty.
    SkillMsts.clear();
    TimeTicketMsts.clear();
}

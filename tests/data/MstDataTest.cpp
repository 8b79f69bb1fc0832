/*
 * Pins the built-in master tables and the two lookups that read them, one for balls by id and one
 * for the current mission. The tables are static state shared by the whole test program, so the
 * fixture restores them before and after each test, which lets a test replace or clear a table
 * freely. The mission lookup also depends on the clear list in UserData, which the tests fill by
 * hand.
 */
#include "data/MstData.h"

#include "data/UserData.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace {

class MstDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        MstData::ResetToBuiltIn();
        UserData::ResetToStart();
    }
    // Leaves the start state behind for whatever test runs next in the same process.
    void TearDown() override { SetUp(); }
};

TEST_F(MstDataTest, BuiltInCupsAndRooms) {
    const std::vector<CupMst> expected = {
        CupMst(1, 1.1f, 2, 1.1f, 10, "cup1", 1, 10.0, "1自室"),
        CupMst(2, 1.1f, 2, 1.3f, 100, "cup2", 3, 10.0, "2寝室"),
        CupMst(3, 1.1f, 2, 1.1f, 100, "cup3", 5, 10.0, "3書斎"),
        CupMst(4, 1.1f, 2, 2.0f, 100, "cup4", 1, 10.0, "4廊下"),
        CupMst(5, 1.1f, 2, 1.5f, 100, "cup5", 1, 10.0, "5リビング"),
    };
    EXPECT_EQ(MstData::CupMsts, expected);
    // The construction order differs from the field order; a swapped pair would still compile.
    EXPECT_FLOAT_EQ(MstData::CupMsts[1].levelUpUseRate, 1.3f);
    EXPECT_EQ(MstData::CupMsts[1].price, 2);
    EXPECT_EQ(MstData::CupMsts[2].autoPointTime, 5);
    CupMst blank;
    EXPECT_EQ(blank.price, 1);
    EXPECT_EQ(blank.autoPointTime, 1);
    EXPECT_TRUE(blank.nameStr.empty());
}

TEST_F(MstDataTest, BuiltInBallsObjectsPositionsAndMission) {
    // The size is asserted and not just expected, because the indexing below would run past the
    // end of a shorter table.
    ASSERT_EQ(MstData::BallMsts.size(), 12u);
    EXPECT_EQ(MstData::BallMsts[0], BallMst(1, "ボール1", 4, 1, 0.0, 0, 0));
    const int throwPowers[12] = {4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6};
    for (int i = 1; i < 12; ++i) {
        const auto& ball = MstData::BallMsts[static_cast<std::size_t>(i)];
        EXPECT_EQ(ball, BallMst(i + 1, "ボール" + std::to_string(i + 1), throwPowers[i], 150, 100.0, 0, 0)) << i;
    }

    ASSERT_EQ(MstData::StageObjeMst.size(), 21u);
    ASSERT_EQ(MstData::DecorationObjeMst.size(), 21u);
    // Cup id by row index: six rows each for cups 1, 2 and 3, then three for cup 4. Object ids run
    // on across cups, so index 6 is object 7 of cup 2.
    const int cupOf[21] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4};
    for (int i = 0; i < 21; ++i) {
        auto idx = static_cast<std::size_t>(i);
        EXPECT_EQ(MstData::StageObjeMst[idx], StageObjeMst(cupOf[i], i + 1, 1, "Obje " + std::to_string(i + 1)));
        EXPECT_EQ(MstData::DecorationObjeMst[idx],
                  DecorationObjeMst(cupOf[i], i + 1, 100, "Deco Obje " + std::to_string(i + 1)));
    }

    ASSERT_EQ(MstData::ThrowPositionMsts.size(), 10u);
    EXPECT_EQ(MstData::ThrowPositionMsts[4], ThrowPositionMst(5, 3, 1, 3, 1, ""));
    EXPECT_EQ(MstData::ThrowPositionMsts[5], ThrowPositionMst(6, 3, 2, 3, 10, ""));

    ASSERT_EQ(MstData::MissionMsts.size(), 1u);
    EXPECT_EQ(MstData::MissionMsts[0], MissionMst(1, 0, 15, 0, 1, "ポイント", "ポイント100獲得"));
    EXPECT_TRUE(MstData::SkillMsts.empty());
    EXPECT_TRUE(MstData::TimeTicketMsts.empty());

    ASSERT_EQ(MstData::TutorialMsts.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MstData::TutorialMsts[static_cast<std::size_t>(i)].tutorialId, i + 1);
}

TEST_F(MstDataTest, GetBallMstFromId) {
    EXPECT_EQ(MstData::GetBallMstFromId(5)->ballId, 5);
    EXPECT_EQ(MstData::GetBallMstFromId(99)->ballId, 1); // an unknown id falls back to the first row
    // Two rows share id 7, so the first in table order has to win.
    MstData::BallMsts = {BallMst(7, "a", 1, 1, 1.0, 0, 0), BallMst(7, "b", 1, 1, 1.0, 0, 0)};
    EXPECT_EQ(MstData::GetBallMstFromId(7)->name, "a");
    // With no first row to fall back on, the result is empty, so a caller may dereference it only
    // while the table has rows.
    MstData::BallMsts.clear();
    EXPECT_FALSE(MstData::GetBallMstFromId(1).has_value());
}

TEST_F(MstDataTest, GetNowMissionSkipsClearedRows) {
    MstData::MissionMsts = {MissionMst(1, 0, 15, 0, 1, "a", ""), MissionMst(2, 3, 10, 0, 1, "b", ""),
                            MissionMst(3, 1, 5, 2, 1, "c", "")};
    struct Case {
        std::vector<int> cleared;
        int expectedId; // 0: none
        const char* logLine;
    };
    // The number in the log line is the zero-based index of the chosen row, not its id: with 1
    // cleared, the search passes index 0 and stops at index 1, which is id 2. The order of the
    // clear list has no influence, as {2, 1} shows.
    const Case cases[] = {
        {{}, 1, "未クリア : 0"},  {{1}, 2, "未クリア : 1"}, {{2, 1}, 3, "未クリア : 2"},
        {{2}, 1, "未クリア : 0"}, {{1, 2, 3}, 0, nullptr},
    };
    for (const auto& c : cases) {
        UserData::MissionClearList.clear();
        for (int id : c.cleared) UserData::MissionClearList.push_back({id});
        // A new capture for each case, so the comparison below sees this lookup's line alone.
        Engine::LogCapture log;
        auto mission = MstData::GetNowMission();
        if (c.expectedId == 0) {
            EXPECT_FALSE(mission.has_value());
            EXPECT_TRUE(log.debug().empty());
        } else {
            ASSERT_TRUE(mission.has_value());
            EXPECT_EQ(mission->id, c.expectedId);
            EXPECT_EQ(log.debug(), std::vector<std::string>{c.logLine});
        }
    }
    MstData::MissionMsts.clear();
    UserData::MissionClearList.clear();
    EXPECT_FALSE(MstData::GetNowMission().has_value());
}

} // namespace

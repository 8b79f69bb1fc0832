// Missions, the header and the stage select end to end: tossway --headless against its embedded server from a
// fresh data dir, only swipes and clicks; the dump is read back, and a second process on the same data dir must
// find the result on the server.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::At;
using E2E::Claim;
using E2E::Click;
using E2E::GameRun;
using E2E::MissionBody;
using E2E::TutorialClose;
using nlohmann::json;

TEST(MissionFlowTest, FiveThrowsClearTheFirstMissionAndItsClaimPaysMemoryPointsKeptOnTheServer) {
    const E2E::Device device(E2E::TempDir("mission-first"));
    std::string script;
    int frame = 220;
    for (int i = 0; i < 5; ++i, frame += 200) script += E2E::SwipeAndCloseTutorial(frame);
    GameRun cleared = device.Play(script, frame + 10);
    ASSERT_EQ(cleared.result.exitCode, 0) << cleared.result.output;
    EXPECT_EQ(cleared.dump["store"]["MissionValueSave"], 5) << cleared.result.output;
    EXPECT_EQ(cleared.dump["store"]["TutorialCheckSave3"], 1) << "the cleared mission showed its page";

    // The claim, by clicks: open the dialog, take the reward, close it.
    GameRun claimed =
        device.Play(Click(200, "Canvas/Footer/MissionButton") + Click(210, MissionBody + "RewardGetButton") +
                        Click(211, MissionBody + "RewardGetButton") + // a double tap pays once
                        Click(240, MissionBody + "CloseButton") + Click(260, "Canvas/Footer/MissionButton"),
                    300);
    ASSERT_EQ(claimed.result.exitCode, 0) << claimed.result.output;
    EXPECT_EQ(claimed.Counter("MemoryPoint"), 2) << claimed.result.output;
    EXPECT_EQ(claimed.LabelText("Canvas/Header/MemoryPointText"), "2");
    EXPECT_EQ(claimed.Requests("Mission/InsertClearMission"), 1);
    EXPECT_EQ(claimed.dump["play"]["claims"], json::parse(R"({"mission": 1})")) << "the double tap claimed once";
    ASSERT_EQ(claimed.dump["userData"]["MissionClearList"].size(), 1u);
    EXPECT_EQ(claimed.dump["store"]["MissionValueSave"], 0) << "the second mission starts from 0";
    EXPECT_EQ(claimed.LabelText(MissionBody + "MissionCard/MissionCountText"), "1 / 3")
        << "the second mission (the mug at Lv.3) is active";
    EXPECT_FALSE(claimed.ButtonShown(MissionBody + "RewardGetButton"));

    // A new process on the same data dir loads the memory points and the cleared list from the server.
    GameRun again = device.Play("at 200 click Canvas/Footer/MissionButton\n", 230);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.Counter("MemoryPoint"), 2);
    EXPECT_EQ(again.LabelText("Canvas/Header/MemoryPointText"), "2");
    EXPECT_EQ(again.dump["userData"]["MissionClearList"].size(), 1u);
    EXPECT_EQ(again.Requests("Mission/InsertClearMission"), 0);
}

const std::string StageBody = "Canvas/Dialogs/StageSelectDialog/Body/";

// Four missions pay the 9 memory points of room 1's six stage objects and the second cup; the purchase offers the
// move to room 2, where a throw scores; the stage select moves back.
TEST(MissionFlowTest, MissionsPayForTheNextRoomAndTheStageSelectMovesThere) {
    const E2E::Device device(E2E::TempDir("mission-room2"));
    // 1 and 2: five throws (the first cup-in opens the level-up page), the claim, two
    // quick level-ups of the mug to Lv.3 and that claim (the levels reach the server before it).
    GameRun first = device.Play(E2E::TwoMissions(), 2200);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_EQ(first.dump["userData"]["MissionClearList"], json::array({1, 2})) << first.result.output;
    EXPECT_EQ(first.Counter("MemoryPoint"), 4);

    // 3 and 4: the second ball (its page shows the ball tutorial), then ninety throws.
    GameRun second = device.Play(E2E::SecondBallAndNinetyThrows(), E2E::NinetyThrowsEnd + 450);
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    ASSERT_EQ(second.dump["userData"]["MissionClearList"], json::array({1, 2, 3, 4})) << second.result.output;
    EXPECT_EQ(second.Counter("MemoryPoint"), 10);
    EXPECT_EQ(second.LabelText("Canvas/Header/MemoryPointText"), "10");

    // The six stage objects and the second cup from the memory-point shop; the purchase offers the move to room 2
    // at once (a new room earns nothing before its first cup-in): "Go now", and after the fade a throw from room
    // 2's first position.
    const std::string c =
        E2E::BuyRoomTwo() + E2E::LandingSwipe(E2E::RoomTwoGo + 100) + At(E2E::RoomTwoGo + 200, "quit");
    GameRun moved = device.Play(c, E2E::RoomTwoGo + 260);
    ASSERT_EQ(moved.result.exitCode, 0) << moved.result.output;
    EXPECT_TRUE(moved.Misclicks().empty()) << moved.result.output;
    EXPECT_EQ(moved.Counter("MemoryPoint"), 1) << "6 objects at 1 and the cup at 3";
    EXPECT_EQ(moved.Counter("ChoiseCupId"), 2);
    EXPECT_EQ(moved.dump["store"]["LastStageIdSaveKey"], 2);
    EXPECT_EQ(moved.dump["activeDialogs"], json::array()) << "the fade is over, the shop and the offer closed";
    EXPECT_EQ(moved.dump["play"]["purchases"]["cup"], 1);
    EXPECT_EQ(moved.dump["play"]["purchases"]["stageObje"], 6);
    bool scoredInRoom2 = false;
    for (const json& cup : moved.dump["cups"])
        if (cup["cupId"] == 2) scoredInRoom2 = cup["positions"][0]["BestRate"].get<double>() > 1;
    EXPECT_TRUE(scoredInRoom2) << "the throw flew in room 2 and rated its first position";

    // The next start is in room 2, with cup 2 from the server; the stage select moves back to room 1.
    GameRun again =
        device.Play(Click(200, "Canvas/Footer/StageSelectButton") + Click(210, StageBody + "Map1/StageSelectButton1") +
                        Click(220, StageBody + "RoomMoveButton") +
                        Click(230, "Canvas/Dialogs/RoomMoveDialog/Body/RoomMoveYesButton"),
                    330);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.dump["userData"]["CupLevelList"].size(), 2u);
    EXPECT_EQ(again.Counter("MemoryPoint"), 1);
    EXPECT_EQ(again.dump["store"]["LastStageIdSaveKey"], 1) << again.result.output;
    EXPECT_EQ(again.Counter("ChoiseCupId"), 1);
}

} // namespace

// Buying the next room after levelling the mug far past what the server last heard of, end to end: tossway
// --headless against its embedded server from a fresh data dir, only swipes and clicks, the clock moved for the
// idle hours. The room's purchase must not roll the mug back, and a restart an hour later must pay the idle
// earnings of the income the mug still has.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::At;
using E2E::Click;
using E2E::GameRun;
using E2E::TutorialClose;
using nlohmann::json;

const std::string& Idle = E2E::IdleBody;
const std::string QuickLevelUp = E2E::ShopBody + "Pages/LevelUpPage/QuickLevelUpButton";

TEST(RoomPurchaseFlowTest, BuyingRoom2AfterLevellingTheMugTo30KeepsItAndARestartAnHourLaterPaysItsIncome) {
    const E2E::Device device(E2E::TempDir("room-purchase"));
    // Four missions pay the memory points: five throws, two quick level-ups of the mug (to Lv.3, the last level
    // the server hears of before the room's purchase) and their claims, then the second ball and ninety throws.
    GameRun missions = device.Play(E2E::TwoMissions() + At(2200, "quit"), 2300);
    ASSERT_EQ(missions.result.exitCode, 0) << missions.result.output;
    missions = device.Play(E2E::SecondBallAndNinetyThrows() + At(E2E::NinetyThrowsEnd + 440, "quit"),
                           E2E::NinetyThrowsEnd + 500);
    ASSERT_EQ(missions.result.exitCode, 0) << missions.result.output;
    ASSERT_EQ(missions.dump["userData"]["MissionClearList"], json::array({1, 2, 3, 4})) << missions.result.output;
    ASSERT_EQ(missions.dump["counters"]["MemoryPoint"], 10);

    // Two hours away pay for the levels: the mug goes to Lv.30 by quick level-ups, opening positions 2 and 3.
    std::string c = At(200, "pause") + At(201, "advance 7200") + At(202, "resume") +
                    Click(260, Idle + "GetPointButton") + Click(300, "Canvas/Footer/LevelUpButton");
    int frame = 320;
    for (int level = 3; level < 30; ++level, frame += 10) {
        c += Click(frame, QuickLevelUp);
        if (level + 1 == 10) c += Click(frame += 10, TutorialClose); // position 2's page
    }
    c += At(frame + 60, "quit");
    GameRun levelled = device.Play(c, frame + 120);
    ASSERT_EQ(levelled.result.exitCode, 0) << levelled.result.output;
    EXPECT_TRUE(levelled.Misclicks().empty()) << levelled.result.output;
    const json mug = levelled.Cup(1);
    ASSERT_EQ(mug["level"], 30) << levelled.result.output;
    ASSERT_EQ(mug["positions"][1]["Unlocked"], 1);
    ASSERT_EQ(mug["positions"][2]["Unlocked"], 1);
    ASSERT_GT(mug["positions"][0]["BestRate"].get<double>(), 1.0);

    // Room 1's six stage objects and the second cup from the memory-point shop, then the move to room 2.
    const int quit = E2E::RoomTwoGo + 100;
    GameRun bought = device.Play(E2E::BuyRoomTwo() + At(quit, "quit"), E2E::RoomTwoGo + 160);
    ASSERT_EQ(bought.result.exitCode, 0) << bought.result.output;
    EXPECT_TRUE(bought.Misclicks().empty()) << bought.result.output;
    EXPECT_EQ(bought.dump["counters"]["MemoryPoint"], 1) << "6 objects at 1 and the cup at 3";
    EXPECT_EQ(bought.Cup(2)["active"], true) << "room 2 is bought";
    EXPECT_EQ(bought.Cup(1), mug) << "the purchase's answer did not roll the mug back";
    EXPECT_TRUE(bought.Cup(1)["isAuto"].get<bool>());
    const double income = bought.Income();
    EXPECT_DOUBLE_EQ(income, levelled.Income())
        << "the mug's income is kept (room 2's cup earns from its first cup-in)";

    // A restart an hour after that run's quit (the run starts at the default clock, 2026-01-01 00:00:00).
    const int quitSecond = quit / 60;
    char later[32];
    std::snprintf(later, sizeof later, "2026-01-01T%02d:%02d:%02dZ", 1 + quitSecond / 3600, quitSecond / 60 % 60,
                  quitSecond % 60);
    GameRun restart = device.Play(Click(290, Idle + "GetPointButton"), 300, {.clock = later});
    ASSERT_EQ(restart.result.exitCode, 0) << restart.result.output;
    EXPECT_TRUE(restart.Misclicks().empty()) << "the idle offer was open" << restart.result.output;
    EXPECT_EQ(restart.Cup(1), mug) << "the server's copy holds level 30 and its rates";
    EXPECT_DOUBLE_EQ(restart.Income(), income);
    const int counted = restart.Offer()["countedSeconds"].get<int>();
    EXPECT_GE(counted, 3600);
    EXPECT_LE(counted, 3610) << "an hour and the boot's few seconds";
    const double offered = restart.Offer()["point"].get<double>();
    EXPECT_DOUBLE_EQ(offered, counted * income);
    EXPECT_GT(offered, 0);
    EXPECT_FALSE(restart.Offer()["open"].get<bool>()) << "claimed";
    EXPECT_GE(restart.Points(), bought.Points() + offered) << "the hour's earnings were paid";
}

} // namespace

// The memory-point shop end to end: tossway --headless from a fresh data dir against its embedded server, only
// swipes and clicks, the dump read back; a second process on the same data dir must find every change on the
// server, and a purchase the currency does not cover changes nothing on either side.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::At;
using E2E::Click;
using E2E::GameRun;
using nlohmann::json;

const std::string& Shop = E2E::ShopBody;
const std::string& ObjeRows = E2E::StageObjeRows;
const std::string BallRows = Shop + "Pages/BallPage/Scroll/Viewport/Content/";
const std::string& Confirm = E2E::MemoryPointConfirm;

// A new process on the same data dir: the boot loads the player's state from the server.
GameRun Reload(const E2E::Device& device) { return device.Play("", 200); }

TEST(CoreItemShopFlowTest, EarnLevelTheCupAndBuyStageObjectsWithMemoryPoints) {
    const E2E::Device device(E2E::TempDir("core-shop-level"));
    GameRun r = device.Play(E2E::FirstMissionAndLevelUp() + Click(2020, Shop + "Tabs/StageObjeTab") +
                                Click(2040, ObjeRows + "StageObjePurchaseNode1") + Click(2050, Confirm) +
                                Click(2070, ObjeRows + "StageObjePurchaseNode2") + Click(2080, Confirm) +
                                // no memory point left: the third object is not covered and nothing is asked
                                Click(2100, ObjeRows + "StageObjePurchaseNode3") + At(2130, "quit"),
                            2200);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_TRUE(r.Misclicks().empty()) << r.Misclicks().front();
    EXPECT_EQ(r.dump["userData"]["MissionClearList"], json::array({1}));
    EXPECT_EQ(r.CupLevel(1), 2) << "the quick level-up";
    EXPECT_EQ(r.Counter("MemoryPoint"), 0) << "2 from the mission, 1 for each object";
    EXPECT_EQ(r.dump["userData"]["StageObjeList"], json::array({1, 2}));
    EXPECT_EQ(r.dump["activeDialogs"], json::array({"ShopDialog"})) << "no confirmation for what is not covered";
    EXPECT_EQ(r.LabelText(ObjeRows + "StageObjePurchaseNode3/PriceText"), "1") << "still for sale";
    EXPECT_EQ(r.LabelText(ObjeRows + "StageObjePurchaseNode1/PriceText"), "Sold Out");
    EXPECT_EQ(r.LabelText(Shop + "Pages/StageObjePage/Scroll/Viewport/Content/CupReleaseArea/CupReleaseButton/"
                                 "ConditionText"),
              "After every object here: 3 memory points")
        << "the next room says what opens it while it is not for sale";
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;

    GameRun again = Reload(device);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_GT(again.Requests("User/GetUserData"), 0) << "loaded from the server";
    EXPECT_EQ(again.CupLevel(1), 2);
    EXPECT_EQ(again.Counter("MemoryPoint"), 0);
    EXPECT_EQ(again.dump["userData"]["StageObjeList"], json::array({1, 2}));
    EXPECT_EQ(again.dump["userData"]["MissionClearList"], json::array({1}));
}

TEST(CoreItemShopFlowTest, BuyAndSelectTheSecondBallAndLevelASkill) {
    const E2E::Device device(E2E::TempDir("core-shop-ball"));
    const std::string boost = Shop + "Skills/PointBoostNode/LevelUpButton";
    GameRun r =
        device.Play(E2E::FirstMissionAndLevelUp() + Click(2020, Shop + "Tabs/BallTab") +
                        Click(2040, E2E::TutorialClose) + Click(2060, BallRows + "BallPurchaseNode2/BuyButton") +
                        Click(2070, Confirm) + Click(2090, BallRows + "BallPurchaseNode2/SetButton") +
                        // about a hundred seconds of automatic income pay for the boost's level 2 (500)
                        Click(8400, boost) + Click(8420, BallRows + "BallPurchaseNode3/BuyButton") + At(8450, "quit"),
                    8500);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_TRUE(r.Misclicks().empty()) << r.Misclicks().front();
    EXPECT_EQ(r.dump["userData"]["BallGetList"], json::array({1, 2}));
    EXPECT_EQ(r.dump["store"]["SetBallIdSave"], 2) << "ball 2 is the one thrown";
    EXPECT_EQ(r.SkillLevel(1), 2);
    EXPECT_LT(r.Points(), 600) << "ball 3 (600) is not covered and was not bought";
    EXPECT_EQ(r.dump["activeDialogs"], json::array({"ShopDialog"}));
    EXPECT_EQ(r.LabelText(Shop + "Skills/PointBoostNode/LevelText"), "Lv.2");
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;

    GameRun again = Reload(device);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_GT(again.Requests("User/GetUserData"), 0) << "loaded from the server";
    EXPECT_EQ(again.dump["userData"]["BallGetList"], json::array({1, 2}));
    EXPECT_EQ(again.SkillLevel(1), 2);
    EXPECT_EQ(again.SkillLevel(2), 1);
    EXPECT_NEAR(again.Points(), r.Points(), 1) << "the points the device spent are the server's too";
}

} // namespace

// Taps never throw, end to end: tossway --headless from a fresh data dir, only swipes, taps and clicks. Only a
// swipe on the field throws; a tap on the field, on a panel while it slides, or on the footer under the review
// prompt throws nothing and counts toward nothing. The dump's "play" section counts the throws.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::At;
using E2E::Click;
using E2E::GameRun;
using E2E::Tap;
using E2E::TutorialClose;
using nlohmann::json;

// The footer's buttons on the 1080 x 1920 screen (content/GameSceneHud.cpp): Shop, Stage, Mission.
constexpr int FooterY = 1820;
constexpr int ShopX = 140, StageX = 540, MissionX = 940;

TEST(TapFlowTest, TapsOnTheFieldAndOnSlidingPanelsThrowNothing) {
    const E2E::Device device(E2E::TempDir("tap-field"));
    // A swipe that lands (released at 228), the level-up page it opens closed; a tap on the field while the
    // panels are away after it. A second swipe (released at 608) and a tap on the Shop button's place while its
    // panels slide back in; a press held still for half a second; then, the panels in place, a tap on Shop.
    std::string s = E2E::LandingSwipe(220) + Click(270, TutorialClose) + Tap(420, 540, 1000);
    s += E2E::LandingSwipe(600) + Tap(608 + 300 + 8, ShopX, FooterY);
    s += At(1000, "down 540 1000") + At(1030, "up 540 1000");
    s += Tap(1100, ShopX, FooterY);
    GameRun r = device.Play(s, 1150);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.Throws(), 2) << r.result.output;
    EXPECT_EQ(r.Store("AppRateCountSave"), 2) << "only throws count toward the review prompt";
    EXPECT_EQ(r.Store("MissionValueSave"), 2) << "only throws count toward the throw mission";
    EXPECT_EQ(r.dump["play"]["cupIns"], json::parse(R"([{"cupId": 1, "count": 2}])"));
    EXPECT_TRUE(r.DialogOpen("ShopDialog")) << "a tap on a button does what it shows";
}

TEST(TapFlowTest, TheReviewPromptOpensAtThe150thThrowAndItsFooterTakesNoTapOrClick) {
    const E2E::Device device(E2E::TempDir("tap-review"));
    GameRun first = device.Play(E2E::LandingSwipe(220) + Click(270, TutorialClose), 300);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    EXPECT_FALSE(first.DialogOpen("RateDialog"));

    // 148 throws later (as if played): the next one is the 150th counted.
    ASSERT_TRUE(device.Sql("UPDATE kv SET value = 149 WHERE key = 'AppRateCountSave';"));

    // The 150th throw opens the prompt; taps on the footer's places while the panels are away, then clicks on
    // the footer's buttons once they are back, all land on the prompt's backdrop.
    std::string s = E2E::LandingSwipe(220);
    s += Tap(300, ShopX, FooterY) + Tap(310, StageX, FooterY) + Tap(320, MissionX, FooterY) + Tap(330, 540, 1000);
    s += Click(620, "Canvas/Footer/ShopButton") + Click(630, "Canvas/Footer/StageSelectButton") +
         Click(640, "Canvas/Footer/MissionButton");
    GameRun prompt = device.Play(s, 700);
    ASSERT_EQ(prompt.result.exitCode, 0) << prompt.result.output;
    EXPECT_TRUE(prompt.DialogOpen("RateDialog")) << prompt.result.output;
    EXPECT_EQ(prompt.Throws(), 1);
    EXPECT_EQ(prompt.Store("AppRateCountSave"), 150);
    EXPECT_FALSE(prompt.DialogOpen("ShopDialog"));
    EXPECT_FALSE(prompt.DialogOpen("StageSelectDialog"));
    EXPECT_FALSE(prompt.DialogOpen("MissionDialog"));

    // "Later": the count starts again and the prompt waits for 400 more throws; the footer answers again.
    GameRun later = device.Play(E2E::LandingSwipe(220) + Click(600, "Canvas/Dialogs/RateDialog/Frame/LaterButton") +
                                    Tap(620, 540, 1000) + Click(640, "Canvas/Footer/MissionButton"),
                                700);
    ASSERT_EQ(later.result.exitCode, 0) << later.result.output;
    EXPECT_EQ(later.Throws(), 1);
    EXPECT_EQ(later.Store("AppRateLaterFlgSave"), 1) << later.result.output;
    EXPECT_EQ(later.Store("AppRateCountSave"), 0);
    EXPECT_FALSE(later.DialogOpen("RateDialog"));
    EXPECT_TRUE(later.DialogOpen("MissionDialog"));
}

} // namespace

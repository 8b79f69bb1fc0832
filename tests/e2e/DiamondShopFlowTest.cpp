// The diamond shop end to end: tossway --headless against its embedded server, only clicks, the dump read back;
// a second process on the same data dir must find every change on the server.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::GameRun;
using nlohmann::json;

const std::string Shop = "Canvas/Dialogs/DiamondShopDialog/Body/";
const std::string DiamondPage = Shop + "ShopParent/Viewport/Content/";
const std::string InteriorPage = Shop + "InteriorParent/Viewport/Content/DecorationList/";
const std::string Confirm = "Canvas/Dialogs/BuyCheckDialog/Body/BuyButton";

// A new process on the same data dir: the boot loads the player's state from the server.
GameRun Reload(const E2E::Device& device) { return device.Play("", 200); }

// A drag up the diamond page from this frame on (6 frames), so the lists below come into view.
std::string ScrollDown(int frame) {
    std::string s = "at " + std::to_string(frame) + " down 540 1450\n";
    for (int i = 1; i <= 5; ++i)
        s += "at " + std::to_string(frame + i) + " move 540 " + std::to_string(1450 - i * 150) + "\n";
    return s + "at " + std::to_string(frame + 6) + " up 540 700\n";
}

// The shop, and its tutorial page closed (it opens over the shop the first time).
const char* OpenShop =
    "at 200 click Canvas/Footer/DiamondShopButton\nat 204 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";

TEST(DiamondShopFlowTest, FreeDiamondsComeOncePerIntervalAndAgainAfterIt) {
    const E2E::Device device(E2E::TempDir("diamond-free"));
    const std::string button = DiamondPage + "DiamondShop/AdDiamondButton";
    GameRun r = device.Play(std::string(OpenShop) + "at 210 click " + button + "\n" + // watched: +10 from the server
                                "at 240 click Canvas/Dialogs/PurchaseSuccessDialog/Body/CloseButton\n" +
                                "at 250 click " + button + "\n" + // waiting: nothing
                                "at 280 advance 1801\n" +         // the server's interval (1800 s) in game time
                                "at 290 click " + button + "\n" + "at 330 quit\n",
                            400);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.Counter("Diamond"), 50) << "30 to start, 10 per interval";
    EXPECT_EQ(r.dump["store"]["AdDiamondRequestFlagKey"], 0);
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;
    EXPECT_EQ(Reload(device).Counter("Diamond"), 50);

    // Waiting: the button is disabled and counts down.
    GameRun waiting = device.Play(std::string(OpenShop) + "at 210 click " + button + "\n", 240);
    EXPECT_EQ(waiting.Counter("Diamond"), 50);
    const std::string countDown = waiting.LabelText(button + "/AdDiamondTimeText");
    EXPECT_EQ(countDown.size(), 8u) << "HH:MM:SS: " << countDown;
    for (const json& b : waiting.dump["ui"]["buttons"]) {
        if (b["path"] == button) {
            EXPECT_FALSE(b["interactable"].get<bool>());
        }
    }
}

TEST(DiamondShopFlowTest, AGrantWhoseAnswerWasLostIsRepeatedAndPaysOnce) {
    const E2E::Device device(E2E::TempDir("diamond-lost"));
    GameRun r = device.Play(
        std::string(OpenShop) + "at 210 click " + DiamondPage + "DiamondShop/AdDiamondButton\nat 260 quit\n", 300);
    ASSERT_EQ(r.Counter("Diamond"), 40);
    // As if the server's answer had never come: the device still owes itself the grant.
    device.StoreInt("AdDiamondRequestFlagKey", 1);
    GameRun again = Reload(device);
    EXPECT_EQ(again.dump["store"]["AdDiamondRequestFlagKey"], 0) << "the repeat was confirmed";
    EXPECT_EQ(again.Counter("Diamond"), 40) << "the repeat of a paid grant pays nothing";
    EXPECT_EQ(Reload(device).Counter("Diamond"), 40);
}

TEST(DiamondShopFlowTest, ADecorationBoughtShowsInItsRoomAndRaisesTheIdleCap) {
    const E2E::Device device(E2E::TempDir("diamond-deco"));
    const std::string cap = Shop + "InteriorParent/Viewport/Content/LeaveAloneTime/LeaveAloneTimeText";
    GameRun before = device.Play(std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n", 240);
    ASSERT_EQ(before.result.exitCode, 0) << before.result.output;
    EXPECT_EQ(before.LabelText(cap), "120") << "two hours with nothing owned";
    EXPECT_EQ(before.LabelText(InteriorPage + "DecorationObje1Button/PriceText"), "20");
    EXPECT_FALSE(before.ButtonShown(InteriorPage + "DecorationObje7ButtonNotOnSale")) << "the next room's";

    GameRun r =
        device.Play(std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n" + "at 220 click " +
                        InteriorPage + "DecorationObje1Button\n" + "at 225 click " + Confirm + "\n" +
                        // 10 diamonds left: the second decoration (20) is not covered and nothing is asked
                        "at 260 click " + InteriorPage + "DecorationObje2Button\n" + "at 265 click " + Confirm + "\n",
                    300);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.Counter("Diamond"), 10);
    EXPECT_EQ(r.dump["userData"]["DecorationObjeGetList"], json::array({1}));
    EXPECT_EQ(r.LabelText(cap), "130") << "600 s more";
    EXPECT_EQ(r.dump["decorations"]["leaveAloneMaxTime"], 7800);
    EXPECT_EQ(r.dump["decorations"]["objects"][0]["objeId"], 1);
    EXPECT_EQ(r.dump["decorations"]["objects"][0]["shown"], true) << "in its room";
    EXPECT_EQ(r.dump["decorations"]["objects"][1]["shown"], false);

    GameRun after = device.Play(std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n", 240);
    EXPECT_EQ(after.Counter("Diamond"), 10);
    EXPECT_EQ(after.dump["userData"]["DecorationObjeGetList"], json::array({1}));
    EXPECT_EQ(after.LabelText(cap), "130");
    EXPECT_EQ(after.dump["decorations"]["objects"][0]["shown"], true);
}

TEST(DiamondShopFlowTest, TimeTicketsAreUsedAndBoughtAndVideoSkipTicketsBought) {
    const E2E::Device device(E2E::TempDir("diamond-tickets"));
    const std::string shortRow = DiamondPage + "TimeTicketShop/TimeTicketNode1/";
    const std::string packRow = DiamondPage + "VideoSkipTicketShop/VideoSkipTicketNode4/";
    GameRun r = device.Play(
        std::string(OpenShop) + "at 210 click " + shortRow + "UseTicketButton\n" + "at 215 click " + Confirm +
            "\n" + // the held short ticket, free
            "at 240 click Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton\n" + "at 250 click " + shortRow +
            "PriceButton\n" + "at 255 click " + Confirm + "\n" + // none held: 10 diamonds
            "at 280 click Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton\n" + ScrollDown(282) + "at 290 click " +
            packRow + "PriceButton\n" + "at 295 click " + Confirm + "\n" + // 3 tickets for 15
            "at 320 click Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton\n" + "at 330 click " + packRow +
            "PriceButton\n", // 5 left: not covered, the button is disabled
        370);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.Counter("TimeTicket_Short"), 0);
    EXPECT_EQ(r.Counter("VideoTicket"), 4) << "1 to start and 3 bought";
    EXPECT_EQ(r.Counter("Diamond"), 5);
    EXPECT_EQ(r.dump["activeDialogs"], json::array({"DiamondShopDialog"})) << "no confirmation for 15 with 5";
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;

    GameRun after = Reload(device);
    EXPECT_EQ(after.Counter("TimeTicket_Short"), 0);
    EXPECT_EQ(after.Counter("VideoTicket"), 4);
    EXPECT_EQ(after.Counter("Diamond"), 5);
}

TEST(DiamondShopFlowTest, TheSaleEndsWhileTheShopIsOpen) {
    const E2E::Device device(E2E::TempDir("diamond-sale"));
    ASSERT_EQ(Reload(device).result.exitCode, 0);
    // The sale began 21 h 55 min before the run's clock (2026-01-01 00:00): 2 h 5 min are left.
    device.StoreInt("IsObjePurChaseSaleKey", 1);
    device.StoreText("ObjePurChaseSaleStartTimeKey", "12/31/2025 02:05:00");
    const std::string sale = InteriorPage + "DecorationObje1ButtonSale/";
    GameRun during = device.Play(std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n", 240);
    EXPECT_EQ(during.LabelText(sale + "PriceText"), "10") << "half of 20";
    EXPECT_EQ(during.LabelText(sale + "CountDownText"), "02 : 04");

    GameRun ended = device.Play(
        std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n" + "at 220 advance 7600\n", 260);
    EXPECT_EQ(ended.LabelText(InteriorPage + "DecorationObje1Button/PriceText"), "20");
    EXPECT_EQ(ended.LabelText(sale + "PriceText"), "");
    EXPECT_EQ(ended.dump["store"]["IsObjePurChaseSaleKey"], 0);
}

} // namespace

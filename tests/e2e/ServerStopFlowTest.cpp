// The game server stops in the middle of a game: tossway --headless from a fresh data dir against its embedded
// server, which the script stops and starts again on the same port and database. A claim and a purchase made
// while it is down open the communication-failure dialog; Retry once it is back applies them exactly once, and
// closing the dialog leaves the game as it was. A new process on the same data dir finds the server's record.
#include <gtest/gtest.h>

#include "tests/e2e/Harness.h"

namespace {

using E2E::At;
using E2E::Click;
using E2E::GameRun;
using nlohmann::json;

const std::string Failure = "Canvas/CommunicationFailureDialog/";
const std::string& Shop = E2E::ShopBody;
const std::string& ObjeRows = E2E::StageObjeRows;
const std::string& Confirm = E2E::MemoryPointConfirm;

// Five throws clear the first mission (2 memory points); then the server stops and the player claims it.
std::string ClaimWhileDown() {
    return E2E::FiveThrows() + At(1920, "server stop") + Click(1930, "Canvas/Footer/MissionButton") +
           Click(1940, "Canvas/Dialogs/MissionDialog/Body/RewardGetButton");
}

// The server back, Retry; then a stage object bought while it is down again, the dialog closed.
std::string RetryThenBuyWhileDownAndClose() {
    return ClaimWhileDown() + At(2000, "server start") + Click(2010, Failure + "RetryButton") +
           Click(2030, "Canvas/Dialogs/MissionDialog/Body/CloseButton") + At(2040, "server stop") +
           Click(2050, "Canvas/Footer/LevelUpButton") + Click(2060, Shop + "Tabs/StageObjeTab") +
           Click(2080, ObjeRows + "StageObjePurchaseNode1") + Click(2090, Confirm) +
           Click(2110, Failure + "CloseButton");
}

TEST(ServerStopFlowTest, AClaimWhileTheServerIsDownOpensTheDialogAndGrantsNothing) {
    const E2E::Device device(E2E::TempDir("server-stop-dialog"));
    GameRun r = device.Play(ClaimWhileDown(), 1990);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_TRUE(r.DialogOpen("CommunicationFailureDialog")) << r.dump["activeDialogs"];
    EXPECT_EQ(r.LabelText(Failure + "Frame/Message"),
              "Could not connect.\nPlease try again where the connection is good.");
    EXPECT_EQ(r.LabelText(Failure + "RetryButton/Text"), "Retry");
    EXPECT_EQ(r.LabelText(Failure + "CloseButton/Text"), "Close");
    EXPECT_EQ(r.dump["userData"]["MissionClearList"], json::array());
    EXPECT_EQ(r.Counter("MemoryPoint"), 0);
}

TEST(ServerStopFlowTest, RetryOnceTheServerIsBackAppliesTheClaimOnceAndCloseSpendsNothing) {
    const E2E::Device device(E2E::TempDir("server-stop-retry"));
    GameRun closed = device.Play(RetryThenBuyWhileDownAndClose(), 2125);
    ASSERT_EQ(closed.result.exitCode, 0) << closed.result.output;
    EXPECT_FALSE(closed.DialogOpen("CommunicationFailureDialog"));
    EXPECT_EQ(closed.dump["userData"]["MissionClearList"], json::array({1})) << "the retried claim";
    EXPECT_EQ(closed.Counter("MemoryPoint"), 2) << "paid once; the object given up spent nothing";
    EXPECT_EQ(closed.dump["userData"]["StageObjeList"], json::array());
    EXPECT_EQ(closed.LabelText(ObjeRows + "StageObjePurchaseNode1/PriceText"), "1") << "still for sale";

    // Another data dir, the same start, then the server back and the purchase made again with success.
    const E2E::Device device2(E2E::TempDir("server-stop-buy"));
    GameRun bought =
        device2.Play(RetryThenBuyWhileDownAndClose() + At(2130, "server start") +
                         Click(2140, ObjeRows + "StageObjePurchaseNode1") + Click(2150, Confirm) + At(2200, "quit"),
                     2300);
    ASSERT_EQ(bought.result.exitCode, 0) << bought.result.output;
    EXPECT_EQ(bought.dump["userData"]["StageObjeList"], json::array({1}));
    EXPECT_EQ(bought.Counter("MemoryPoint"), 1);
    EXPECT_EQ(bought.Requests("StageObje/InsertStageObjeTbl"), 1) << bought.dump["server"]["requests"];

    // A new process: the server holds the claim and the purchase once.
    GameRun again = device2.Play("", 200);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.dump["userData"]["MissionClearList"], json::array({1}));
    EXPECT_EQ(again.dump["userData"]["StageObjeList"], json::array({1}));
    EXPECT_EQ(again.Counter("MemoryPoint"), 1);
    EXPECT_EQ(again.dump["log"]["errors"], 0) << again.result.output;
}

} // namespace

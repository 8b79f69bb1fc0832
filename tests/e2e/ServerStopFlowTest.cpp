// The game server stops in the middle of a game: tossway --headless from a fresh data dir against its embedded
// server, which the script stops and starts again on the same port and database. A claim and a purchase made
// while it is down open the communication-failure dialog; Retry once it is back applies them exactly once, and
// closing the dialog leaves the game as it was. A new process on the same data dir finds the server's record.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string Shop = "Canvas/Dialogs/ShopDialog/Body/";
const std::string ObjeRows = Shop + "Pages/StageObjePage/Scroll/Viewport/Content/NodeParent/";
const std::string Confirm = "Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton";
const std::string CloseTutorial = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
const std::string Failure = "Canvas/CommunicationFailureDialog/";

std::string At(int frame, const std::string& what) { return "at " + std::to_string(frame) + " " + what + "\n"; }
std::string Click(int frame, const std::string& path) { return At(frame, "click " + path); }

struct GameRun {
    E2E::RunResult result;
    json dump;
    int MemoryPoint() const { return dump["counters"]["MemoryPoint"].get<int>(); }
    bool DialogOpen(const std::string& name) const {
        for (const json& d : dump["activeDialogs"])
            if (d == name) return true;
        return false;
    }
    std::string LabelText(const std::string& path) const {
        for (const json& l : dump["ui"]["labels"])
            if (l["path"] == path) return l["text"];
        return "";
    }
    int Count(const std::string& request) const {
        int n = 0;
        for (const json& r : dump["server"]["requests"]) n += r == request;
        return n;
    }
};

GameRun Play(const fs::path& dir, const std::string& script, int frames) {
    static int n = 0;
    const fs::path scriptFile = dir / ("script" + std::to_string(++n) + ".txt");
    const fs::path dump = dir / ("dump" + std::to_string(n) + ".json");
    E2E::WriteFile(scriptFile, E2E::CloseFirstTutorial(dir / "data") + script);
    GameRun r;
    r.result = E2E::RunGame({"--frames", std::to_string(frames), "--data-dir", (dir / "data").string(), "--script",
                             scriptFile.string(), "--dump-state", dump.string()});
    const std::string text = E2E::ReadFile(dump);
    if (!text.empty()) r.dump = json::parse(text);
    return r;
}

// Five throws clear the first mission (2 memory points); then the server stops and the player claims it.
std::string ClaimWhileDown() {
    std::string s = E2E::LandingSwipe(220) + Click(300, CloseTutorial);
    for (int k = 0; k < 4; ++k) s += E2E::LandingSwipe(560 + 330 * k);
    s += Click(1880, CloseTutorial);
    return s + At(1920, "server stop") + Click(1930, "Canvas/Footer/MissionButton") +
           Click(1940, "Canvas/Dialogs/MissionDialog/Body/RewardGetButton");
}

// The server back, Retry; then a stage object bought while it is down again, the dialog closed.
std::string RetryThenBuyWhileDownAndClose() {
    return ClaimWhileDown() + At(2000, "server start") + Click(2010, Failure + "RetryButton") +
           Click(2030, "Canvas/Dialogs/MissionDialog/Body/CloseButton") + At(2040, "server stop") +
           Click(2050, "Canvas/Footer/LevelUpButton") + Click(2060, Shop + "Tabs/StageObjeTab") +
           Click(2080, ObjeRows + "StageObjePurchaseNode1") + Click(2090, Confirm) + Click(2110, Failure + "CloseButton");
}

TEST(ServerStopFlowTest, AClaimWhileTheServerIsDownOpensTheDialogAndGrantsNothing) {
    const fs::path dir = E2E::TempDir("server-stop-dialog");
    GameRun r = Play(dir, ClaimWhileDown(), 1990);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_TRUE(r.DialogOpen("CommunicationFailureDialog")) << r.dump["activeDialogs"];
    EXPECT_EQ(r.LabelText(Failure + "Frame/Message"),
              "Could not connect.\nPlease try again where the connection is good.");
    EXPECT_EQ(r.LabelText(Failure + "RetryButton/Text"), "Retry");
    EXPECT_EQ(r.LabelText(Failure + "CloseButton/Text"), "Close");
    EXPECT_EQ(r.dump["userData"]["MissionClearList"], json::array());
    EXPECT_EQ(r.MemoryPoint(), 0);
}

TEST(ServerStopFlowTest, RetryOnceTheServerIsBackAppliesTheClaimOnceAndCloseSpendsNothing) {
    const fs::path dir = E2E::TempDir("server-stop-retry");
    GameRun closed = Play(dir, RetryThenBuyWhileDownAndClose(), 2125);
    ASSERT_EQ(closed.result.exitCode, 0) << closed.result.output;
    EXPECT_FALSE(closed.DialogOpen("CommunicationFailureDialog"));
    EXPECT_EQ(closed.dump["userData"]["MissionClearList"], json::array({1})) << "the retried claim";
    EXPECT_EQ(closed.MemoryPoint(), 2) << "paid once; the object given up spent nothing";
    EXPECT_EQ(closed.dump["userData"]["StageObjeList"], json::array());
    EXPECT_EQ(closed.LabelText(ObjeRows + "StageObjePurchaseNode1/PriceText"), "1") << "still for sale";

    // Another data dir, the same start, then the server back and the purchase made again with success.
    const fs::path dir2 = E2E::TempDir("server-stop-buy");
    GameRun bought = Play(dir2,
                          RetryThenBuyWhileDownAndClose() + At(2130, "server start") +
                              Click(2140, ObjeRows + "StageObjePurchaseNode1") + Click(2150, Confirm) + At(2200, "quit"),
                          2300);
    ASSERT_EQ(bought.result.exitCode, 0) << bought.result.output;
    EXPECT_EQ(bought.dump["userData"]["StageObjeList"], json::array({1}));
    EXPECT_EQ(bought.MemoryPoint(), 1);
    EXPECT_EQ(bought.Count("StageObje/InsertStageObjeTbl"), 1) << bought.dump["server"]["requests"];

    // A new process: the server holds the claim and the purchase once.
    GameRun again = Play(dir2, "", 200);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.dump["userData"]["MissionClearList"], json::array({1}));
    EXPECT_EQ(again.dump["userData"]["StageObjeList"], json::array({1}));
    EXPECT_EQ(again.MemoryPoint(), 1);
    EXPECT_EQ(again.dump["log"]["errors"], 0) << again.result.output;
}

} // namespace

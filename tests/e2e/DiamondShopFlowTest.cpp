// The diamond shop end to end: tossway --headless against its embedded server, only clicks, the dump read back;
// a second process on the same data dir must find every change on the server.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string Shop = "Canvas/Dialogs/DiamondShopDialog/Body/";
const std::string DiamondPage = Shop + "ShopParent/Viewport/Content/";
const std::string InteriorPage = Shop + "InteriorParent/Viewport/Content/DecorationList/";
const std::string Confirm = "Canvas/Dialogs/BuyCheckDialog/Body/BuyButton";

struct GameRun {
    E2E::RunResult result;
    json dump;
    int Counter(const std::string& name) const { return dump["counters"][name].get<int>(); }
    // The text of the visible label at this path, or "" when none is shown.
    std::string LabelText(const std::string& path) const {
        for (const json& l : dump["ui"]["labels"])
            if (l["path"] == path) return l["text"];
        return "";
    }
    bool ButtonShown(const std::string& path) const {
        for (const json& b : dump["ui"]["buttons"])
            if (b["path"] == path) return true;
        return false;
    }
};

// A run of 'frames' frames with the script, from the data dir, with its dump.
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

// A new process on the same data dir: the boot loads the player's state from the server.
GameRun Reload(const fs::path& dir) { return Play(dir, "", 200); }

// Writes keys into the device store between runs (what an earlier build or a lost answer left there).
void StoreInt(const fs::path& dir, const std::string& key, int value, const std::string& text = {}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (text.empty()) {
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int(st, 3, value);
    } else {
        sqlite3_bind_int(st, 2, 2);
        sqlite3_bind_blob(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A drag up the diamond page from this frame on (6 frames), so the lists below come into view.
std::string ScrollDown(int frame) {
    std::string s = "at " + std::to_string(frame) + " down 540 1450\n";
    for (int i = 1; i <= 5; ++i)
        s += "at " + std::to_string(frame + i) + " move 540 " + std::to_string(1450 - i * 150) + "\n";
    return s + "at " + std::to_string(frame + 6) + " up 540 700\n";
}

// The shop, and its tutorial page closed (it opens over the shop the first time).
const char* OpenShop = "at 200 click Canvas/Footer/DiamondShopButton\nat 204 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";

TEST(DiamondShopFlowTest, FreeDiamondsComeOncePerIntervalAndAgainAfterIt) {
    const fs::path dir = E2E::TempDir("diamond-free");
    const std::string button = DiamondPage + "DiamondShop/AdDiamondButton";
    GameRun r = Play(dir,
                 std::string(OpenShop) + "at 210 click " + button + "\n" + // watched: +10 from the server
                     "at 240 click Canvas/Dialogs/PurchaseSuccessDialog/Body/CloseButton\n" +
                     "at 250 click " + button + "\n" + // waiting: nothing
                     "at 280 advance 1801\n" +        // the server's interval (1800 s) in game time
                     "at 290 click " + button + "\n" + "at 330 quit\n",
                 400);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.Counter("Diamond"), 50) << "30 to start, 10 per interval";
    EXPECT_EQ(r.dump["store"]["AdDiamondRequestFlagKey"], 0);
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;
    EXPECT_EQ(Reload(dir).Counter("Diamond"), 50);

    // Waiting: the button is disabled and counts down.
    GameRun waiting = Play(dir, std::string(OpenShop) + "at 210 click " + button + "\n", 240);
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
    const fs::path dir = E2E::TempDir("diamond-lost");
    GameRun r = Play(dir, std::string(OpenShop) + "at 210 click " + DiamondPage + "DiamondShop/AdDiamondButton\nat 260 quit\n",
                 300);
    ASSERT_EQ(r.Counter("Diamond"), 40);
    // As if the server's answer had never come: the device still owes itself the grant.
    StoreInt(dir, "AdDiamondRequestFlagKey", 1);
    GameRun again = Reload(dir);
    EXPECT_EQ(again.dump["store"]["AdDiamondRequestFlagKey"], 0) << "the repeat was confirmed";
    EXPECT_EQ(again.Counter("Diamond"), 40) << "the repeat of a paid grant pays nothing";
    EXPECT_EQ(Reload(dir).Counter("Diamond"), 40);
}

TEST(DiamondShopFlowTest, ADecorationBoughtShowsInItsRoomAndRaisesTheIdleCap) {
    const fs::path dir = E2E::TempDir("diamond-deco");
    const std::string cap = Shop + "InteriorParent/Viewport/Content/LeaveAloneTime/LeaveAloneTimeText";
    GameRun before = Play(dir, std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n", 240);
    ASSERT_EQ(before.result.exitCode, 0) << before.result.output;
    EXPECT_EQ(before.LabelText(cap), "120") << "two hours with nothing owned";
    EXPECT_EQ(before.LabelText(InteriorPage + "DecorationObje1Button/PriceText"), "20");
    EXPECT_FALSE(before.ButtonShown(InteriorPage + "DecorationObje7ButtonNotOnSale")) << "the next room's";

    GameRun r = Play(dir,
                 std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n" + "at 220 click " +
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

    GameRun after = Play(dir, std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n", 240);
    EXPECT_EQ(after.Counter("Diamond"), 10);
    EXPECT_EQ(after.dump["userData"]["DecorationObjeGetList"], json::array({1}));
    EXPECT_EQ(after.LabelText(cap), "130");
    EXPECT_EQ(after.dump["decorations"]["objects"][0]["shown"], true);
}

TEST(DiamondShopFlowTest, TimeTicketsAreUsedAndBoughtAndVideoSkipTicketsBought) {
    const fs::path dir = E2E::TempDir("diamond-tickets");
    const std::string shortRow = DiamondPage + "TimeTicketShop/TimeTicketNode1/";
    const std::string packRow = DiamondPage + "VideoSkipTicketShop/VideoSkipTicketNode4/";
    GameRun r = Play(dir,
                 std::string(OpenShop) + "at 210 click " + shortRow + "UseTicketButton\n" + "at 215 click " + Confirm +
                     "\n" + // the held short ticket, free
                     "at 240 click Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton\n" + "at 250 click " +
                     shortRow + "PriceButton\n" + "at 255 click " + Confirm + "\n" + // none held: 10 diamonds
                     "at 280 click Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton\n" + ScrollDown(282) + "at 290 click " +
                     packRow + "PriceButton\n" + "at 295 click " + Confirm + "\n" + // 3 tickets for 15
                     "at 320 click Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton\n" + "at 330 click " +
                     packRow + "PriceButton\n", // 5 left: not covered, the button is disabled
                 370);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.Counter("TimeTicket_Short"), 0);
    EXPECT_EQ(r.Counter("VideoTicket"), 4) << "1 to start and 3 bought";
    EXPECT_EQ(r.Counter("Diamond"), 5);
    EXPECT_EQ(r.dump["activeDialogs"], json::array({"DiamondShopDialog"})) << "no confirmation for 15 with 5";
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;

    GameRun after = Reload(dir);
    EXPECT_EQ(after.Counter("TimeTicket_Short"), 0);
    EXPECT_EQ(after.Counter("VideoTicket"), 4);
    EXPECT_EQ(after.Counter("Diamond"), 5);
}

TEST(DiamondShopFlowTest, TheSaleEndsWhileTheShopIsOpen) {
    const fs::path dir = E2E::TempDir("diamond-sale");
    ASSERT_EQ(Reload(dir).result.exitCode, 0);
    // The sale began 21 h 55 min before the run's clock (2026-01-01 00:00): 2 h 5 min are left.
    StoreInt(dir, "IsObjePurChaseSaleKey", 1);
    StoreInt(dir, "ObjePurChaseSaleStartTimeKey", 0, "12/31/2025 02:05:00");
    const std::string sale = InteriorPage + "DecorationObje1ButtonSale/";
    GameRun during = Play(dir, std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n", 240);
    EXPECT_EQ(during.LabelText(sale + "PriceText"), "10") << "half of 20";
    EXPECT_EQ(during.LabelText(sale + "CountDownText"), "02 : 04");

    GameRun ended = Play(dir, std::string(OpenShop) + "at 210 click " + Shop + "TabBar/InteriorTab\n" + "at 220 advance 7600\n",
                     260);
    EXPECT_EQ(ended.LabelText(InteriorPage + "DecorationObje1Button/PriceText"), "20");
    EXPECT_EQ(ended.LabelText(sale + "PriceText"), "");
    EXPECT_EQ(ended.dump["store"]["IsObjePurChaseSaleKey"], 0);
}

} // namespace

// Missions, the header and the stage select end to end: tossway --headless against its embedded server from a
// fresh data dir, only swipes and clicks; the dump is read back, and a second process on the same data dir must
// find the result on the server.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string TutorialClose = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
const std::string MissionBody = "Canvas/Dialogs/MissionDialog/Body/";

struct GameRun {
    E2E::RunResult result;
    json dump;
    int Counter(const std::string& name) const { return dump["counters"][name].get<int>(); }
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
    int Requests(const std::string& function) const {
        const auto all = dump["server"]["requests"].get<std::vector<std::string>>();
        return static_cast<int>(std::count(all.begin(), all.end(), function));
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

// A throw that lands from this frame on (throws are 200 frames apart: the held ball reloads for 3 s), then a
// click that closes a tutorial page if one has opened meanwhile (a page opens on the first affordable level-up
// and on a cleared mission).
std::string Throw(int frame) {
    return E2E::LandingSwipe(frame) + "at " + std::to_string(frame + 50) + " click " + TutorialClose + "\n";
}

TEST(MissionFlowTest, FiveThrowsClearTheFirstMissionAndItsClaimPaysMemoryPointsKeptOnTheServer) {
    const fs::path dir = E2E::TempDir("mission-first");
    std::string script;
    int frame = 220;
    for (int i = 0; i < 5; ++i, frame += 200) script += Throw(frame);
    GameRun cleared = Play(dir, script, frame + 10);
    ASSERT_EQ(cleared.result.exitCode, 0) << cleared.result.output;
    EXPECT_EQ(cleared.dump["store"]["MissionValueSave"], 5) << cleared.result.output;
    EXPECT_EQ(cleared.dump["store"]["TutorialCheckSave3"], 1) << "the cleared mission showed its page";

    // The claim, by clicks: open the dialog, take the reward, close it.
    GameRun claimed = Play(dir,
                           "at 200 click Canvas/Footer/MissionButton\n"
                           "at 210 click " + MissionBody + "RewardGetButton\n"
                           "at 211 click " + MissionBody + "RewardGetButton\n" // a double tap pays once
                           "at 240 click " + MissionBody + "CloseButton\n"
                           "at 260 click Canvas/Footer/MissionButton\n",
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
    GameRun again = Play(dir, "at 200 click Canvas/Footer/MissionButton\n", 230);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_EQ(again.Counter("MemoryPoint"), 2);
    EXPECT_EQ(again.LabelText("Canvas/Header/MemoryPointText"), "2");
    EXPECT_EQ(again.dump["userData"]["MissionClearList"].size(), 1u);
    EXPECT_EQ(again.Requests("Mission/InsertClearMission"), 0);
}

const std::string Shop = "Canvas/Dialogs/ShopDialog/Body/";
const std::string Confirm = "Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton";
const std::string StageBody = "Canvas/Dialogs/StageSelectDialog/Body/";

std::string At(int frame, const std::string& what) { return "at " + std::to_string(frame) + " " + what + "\n"; }
std::string Click(int frame, const std::string& path) { return At(frame, "click " + path); }
std::string Swipe(int frame) { return E2E::LandingSwipe(frame); }
std::string Claim(int frame) {
    return Click(frame, "Canvas/Footer/MissionButton") + Click(frame + 10, MissionBody + "RewardGetButton") +
           Click(frame + 30, MissionBody + "CloseButton");
}

// Four missions pay the 9 memory points of room 1's six stage objects and the second cup; the purchase offers the
// move to room 2, where a throw scores; the stage select moves back.
TEST(MissionFlowTest, MissionsPayForTheNextRoomAndTheStageSelectMovesThere) {
    const fs::path dir = E2E::TempDir("mission-room2");
    // 1 and 2: five throws (the first cup-in opens the level-up page), the claim, two
    // quick level-ups of the mug to Lv.3 and that claim (the levels reach the server before it).
    std::string a = Swipe(220) + Click(300, TutorialClose);
    for (int k = 0; k < 4; ++k) a += Swipe(560 + 330 * k);
    a += Click(1880, TutorialClose) + Claim(1930) + Click(2000, "Canvas/Footer/LevelUpButton") +
         Click(2010, Shop + "Pages/LevelUpPage/QuickLevelUpButton") +
         Click(2020, Shop + "Pages/LevelUpPage/QuickLevelUpButton") + Click(2040, Shop + "CloseButton") + Claim(2100);
    GameRun first = Play(dir, a, 2200);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_EQ(first.dump["userData"]["MissionClearList"], json::array({1, 2})) << first.result.output;
    EXPECT_EQ(first.Counter("MemoryPoint"), 4);

    // 3 and 4: the second ball (its page shows the ball tutorial), then ninety throws.
    std::string b = Click(200, "Canvas/Footer/ShopButton") + Click(210, Shop + "Tabs/BallTab") +
                    Click(230, TutorialClose) +
                    Click(250, Shop + "Pages/BallPage/Scroll/Viewport/Content/BallPurchaseNode2/BuyButton") +
                    Click(260, Confirm) + Click(290, Shop + "CloseButton") + Claim(350);
    int frame = 450;
    for (int k = 0; k < 90; ++k, frame += 330) b += Swipe(frame);
    b += Claim(frame + 340);
    GameRun second = Play(dir, b, frame + 450);
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    ASSERT_EQ(second.dump["userData"]["MissionClearList"], json::array({1, 2, 3, 4})) << second.result.output;
    EXPECT_EQ(second.Counter("MemoryPoint"), 10);
    EXPECT_EQ(second.LabelText("Canvas/Header/MemoryPointText"), "10");

    // The six stage objects and the second cup from the memory-point shop; the purchase offers the move to room 2
    // at once (a new room earns nothing before its first cup-in): "Go now", and after the fade a throw from room
    // 2's first position.
    const std::string objes = Shop + "Pages/StageObjePage/Scroll/Viewport/Content/";
    std::string c = Click(200, "Canvas/Footer/ShopButton") + Click(210, Shop + "Tabs/StageObjeTab");
    frame = 230;
    for (int n = 1; n <= 6; ++n, frame += 30)
        c += Click(frame, objes + "NodeParent/StageObjePurchaseNode" + std::to_string(n)) + Click(frame + 10, Confirm);
    c += Click(frame, objes + "CupReleaseArea/CupReleaseButton/BuyButton") + Click(frame + 10, Confirm);
    c += Click(frame + 40, "Canvas/Dialogs/NewRoomDialog/Body/GoButton") + Swipe(frame + 140) +
         At(frame + 240, "quit");
    GameRun moved = Play(dir, c, frame + 300);
    ASSERT_EQ(moved.result.exitCode, 0) << moved.result.output;
    EXPECT_EQ(moved.result.output.find("nothing to click"), std::string::npos) << moved.result.output;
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
    GameRun again = Play(dir,
                         Click(200, "Canvas/Footer/StageSelectButton") + Click(210, StageBody + "Map1/StageSelectButton1") +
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

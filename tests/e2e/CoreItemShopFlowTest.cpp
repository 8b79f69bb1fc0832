// The memory-point shop end to end: tossway --headless from a fresh data dir against its embedded server, only
// swipes and clicks, the dump read back; a second process on the same data dir must find every change on the
// server, and a purchase the currency does not cover changes nothing on either side.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string Shop = "Canvas/Dialogs/ShopDialog/Body/";
const std::string ObjeRows = Shop + "Pages/StageObjePage/Scroll/Viewport/Content/NodeParent/";
const std::string BallRows = Shop + "Pages/BallPage/Scroll/Viewport/Content/";
const std::string Confirm = "Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton";
const std::string CloseTutorial = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";

struct GameRun {
    E2E::RunResult result;
    json dump;
    double Points() const { return dump["counters"]["GamePoint"].get<double>(); }
    int MemoryPoint() const { return dump["counters"]["MemoryPoint"].get<int>(); }
    int CupLevel(int cupId) const {
        for (const json& c : dump["userData"]["CupLevelList"])
            if (c["cupId"] == cupId) return c["level"];
        return -1;
    }
    int SkillLevel(int skillId) const {
        for (const json& s : dump["userData"]["SkillDataList"])
            if (s["skill_id"] == skillId) return s["skill_level"];
        return -1;
    }
    std::string LabelText(const std::string& path) const {
        for (const json& l : dump["ui"]["labels"])
            if (l["path"] == path) return l["text"];
        return "";
    }
    bool LoadedFromServer() const {
        for (const json& r : dump["server"]["requests"])
            if (r == "User/GetUserData") return true;
        return false;
    }
    std::vector<std::string> ScriptErrors() const {
        std::vector<std::string> lines;
        std::istringstream in(result.output);
        for (std::string line; std::getline(in, line);)
            if (line.find("nothing to click") != std::string::npos) lines.push_back(line);
        return lines;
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

// A new process on the same data dir: the boot loads the player's state from the server.
GameRun Reload(const fs::path& dir) { return Play(dir, "", 200); }

std::string At(int frame, const std::string& what) { return "at " + std::to_string(frame) + " " + what + "\n"; }
std::string Click(int frame, const std::string& path) { return At(frame, "click " + path); }

std::string Throw(int frame) { return E2E::LandingSwipe(frame); }

// Five throws (the first cup-in makes the first level-up affordable and opens its tutorial page), the first
// mission's reward of 2 memory points from the server, then the Level button and the quick level-up.
std::string EarnAndLevelUp() {
    std::string s = Throw(220) + Click(300, CloseTutorial);
    for (int k = 0; k < 4; ++k) s += Throw(560 + 330 * k);
    s += Click(1880, CloseTutorial);
    s += Click(1930, "Canvas/Footer/MissionButton") + Click(1940, "Canvas/Dialogs/MissionDialog/Body/RewardGetButton") +
         Click(1960, "Canvas/Dialogs/MissionDialog/Body/CloseButton");
    return s + Click(2000, "Canvas/Footer/LevelUpButton") + Click(2010, Shop + "Pages/LevelUpPage/QuickLevelUpButton");
}

TEST(CoreItemShopFlowTest, EarnLevelTheCupAndBuyStageObjectsWithMemoryPoints) {
    const fs::path dir = E2E::TempDir("core-shop-level");
    GameRun r = Play(dir,
                     EarnAndLevelUp() + Click(2020, Shop + "Tabs/StageObjeTab") +
                         Click(2040, ObjeRows + "StageObjePurchaseNode1") + Click(2050, Confirm) +
                         Click(2070, ObjeRows + "StageObjePurchaseNode2") + Click(2080, Confirm) +
                         // no memory point left: the third object is not covered and nothing is asked
                         Click(2100, ObjeRows + "StageObjePurchaseNode3") + At(2130, "quit"),
                     2200);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_TRUE(r.ScriptErrors().empty()) << r.ScriptErrors().front();
    EXPECT_EQ(r.dump["userData"]["MissionClearList"], json::array({1}));
    EXPECT_EQ(r.CupLevel(1), 2) << "the quick level-up";
    EXPECT_EQ(r.MemoryPoint(), 0) << "2 from the mission, 1 for each object";
    EXPECT_EQ(r.dump["userData"]["StageObjeList"], json::array({1, 2}));
    EXPECT_EQ(r.dump["activeDialogs"], json::array({"ShopDialog"})) << "no confirmation for what is not covered";
    EXPECT_EQ(r.LabelText(ObjeRows + "StageObjePurchaseNode3/PriceText"), "1") << "still for sale";
    EXPECT_EQ(r.LabelText(ObjeRows + "StageObjePurchaseNode1/PriceText"), "Sold Out");
    EXPECT_EQ(r.LabelText(Shop + "Pages/StageObjePage/Scroll/Viewport/Content/CupReleaseArea/CupReleaseButton/"
                                 "ConditionText"),
              "After every object here: 3 memory points")
        << "the next room says what opens it while it is not for sale";
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;

    GameRun again = Reload(dir);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_TRUE(again.LoadedFromServer());
    EXPECT_EQ(again.CupLevel(1), 2);
    EXPECT_EQ(again.MemoryPoint(), 0);
    EXPECT_EQ(again.dump["userData"]["StageObjeList"], json::array({1, 2}));
    EXPECT_EQ(again.dump["userData"]["MissionClearList"], json::array({1}));
}

TEST(CoreItemShopFlowTest, BuyAndSelectTheSecondBallAndLevelASkill) {
    const fs::path dir = E2E::TempDir("core-shop-ball");
    const std::string boost = Shop + "Skills/PointBoostNode/LevelUpButton";
    GameRun r = Play(dir,
                     EarnAndLevelUp() + Click(2020, Shop + "Tabs/BallTab") + Click(2040, CloseTutorial) +
                         Click(2060, BallRows + "BallPurchaseNode2/BuyButton") + Click(2070, Confirm) +
                         Click(2090, BallRows + "BallPurchaseNode2/SetButton") +
                         // about a hundred seconds of automatic income pay for the boost's level 2 (500)
                         Click(8400, boost) + Click(8420, BallRows + "BallPurchaseNode3/BuyButton") + At(8450, "quit"),
                     8500);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_TRUE(r.ScriptErrors().empty()) << r.ScriptErrors().front();
    EXPECT_EQ(r.dump["userData"]["BallGetList"], json::array({1, 2}));
    EXPECT_EQ(r.dump["store"]["SetBallIdSave"], 2) << "ball 2 is the one thrown";
    EXPECT_EQ(r.SkillLevel(1), 2);
    EXPECT_LT(r.Points(), 600) << "ball 3 (600) is not covered and was not bought";
    EXPECT_EQ(r.dump["activeDialogs"], json::array({"ShopDialog"}));
    EXPECT_EQ(r.LabelText(Shop + "Skills/PointBoostNode/LevelText"), "Lv.2");
    EXPECT_EQ(r.dump["log"]["errors"], 0) << r.result.output;

    GameRun again = Reload(dir);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.output;
    EXPECT_TRUE(again.LoadedFromServer());
    EXPECT_EQ(again.dump["userData"]["BallGetList"], json::array({1, 2}));
    EXPECT_EQ(again.SkillLevel(1), 2);
    EXPECT_EQ(again.SkillLevel(2), 1);
    EXPECT_NEAR(again.Points(), r.Points(), 1) << "the points the device spent are the server's too";
}

} // namespace

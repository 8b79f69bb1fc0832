// Buying the next room after levelling the mug far past what the server last heard of, end to end: tossway
// --headless against its embedded server from a fresh data dir, only swipes and clicks, the clock moved for the
// idle hours. The room's purchase must not roll the mug back, and a restart an hour later must pay the idle
// earnings of the income the mug still has.
#include <gtest/gtest.h>

#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string TutorialClose = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
const std::string MissionBody = "Canvas/Dialogs/MissionDialog/Body/";
const std::string Shop = "Canvas/Dialogs/ShopDialog/Body/";
const std::string Confirm = "Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton";
const std::string Idle = "Canvas/Dialogs/LeaveAloneDialog/Body/";
const std::string QuickLevelUp = Shop + "Pages/LevelUpPage/QuickLevelUpButton";

struct GameRun {
    E2E::RunResult result;
    json dump;
    double Points() const { return dump["counters"]["GamePoint"].get<double>(); }
    double Income() const { return dump["counters"]["SecondGamePoint"].get<double>(); }
    const json& Offer() const { return dump["offers"]["leaveAlone"]; }
    const json& Cup(int cupId) const {
        for (const json& c : dump["cups"])
            if (c["cupId"] == cupId) return c;
        static const json none;
        return none;
    }
    bool Misclicked() const { return result.output.find("nothing to click") != std::string::npos; }
};

GameRun Play(const fs::path& dir, const std::string& script, int frames, const std::string& clock = {}) {
    static int n = 0;
    const fs::path scriptFile = dir / ("script" + std::to_string(++n) + ".txt");
    const fs::path dump = dir / ("dump" + std::to_string(n) + ".json");
    E2E::WriteFile(scriptFile, E2E::CloseFirstTutorial(dir / "data") + script);
    std::vector<std::string> args{"--frames", std::to_string(frames), "--data-dir",   (dir / "data").string(),
                                  "--script", scriptFile.string(),    "--dump-state", dump.string()};
    if (!clock.empty()) args.insert(args.end(), {"--clock", clock});
    GameRun r;
    r.result = E2E::RunGame(args);
    const std::string text = E2E::ReadFile(dump);
    if (!text.empty()) r.dump = json::parse(text);
    return r;
}

std::string At(int frame, const std::string& what) { return "at " + std::to_string(frame) + " " + what + "\n"; }
std::string Click(int frame, const std::string& path) { return At(frame, "click " + path); }
std::string Claim(int frame) {
    return Click(frame, "Canvas/Footer/MissionButton") + Click(frame + 10, MissionBody + "RewardGetButton") +
           Click(frame + 30, MissionBody + "CloseButton");
}

TEST(RoomPurchaseFlowTest, BuyingRoom2AfterLevellingTheMugTo30KeepsItAndARestartAnHourLaterPaysItsIncome) {
    const fs::path dir = E2E::TempDir("room-purchase");
    // Four missions pay the memory points: five throws, two quick level-ups of the mug (to Lv.3, the last level
    // the server hears of before the room's purchase) and their claims, then the second ball and ninety throws.
    std::string a = E2E::LandingSwipe(220) + Click(300, TutorialClose);
    for (int k = 0; k < 4; ++k) a += E2E::LandingSwipe(560 + 330 * k);
    a += Click(1880, TutorialClose) + Claim(1930) + Click(2000, "Canvas/Footer/LevelUpButton") +
         Click(2010, QuickLevelUp) + Click(2020, QuickLevelUp) + Click(2040, Shop + "CloseButton") + Claim(2100) +
         At(2200, "quit");
    GameRun missions = Play(dir, a, 2300);
    ASSERT_EQ(missions.result.exitCode, 0) << missions.result.output;
    std::string b = Click(200, "Canvas/Footer/ShopButton") + Click(210, Shop + "Tabs/BallTab") +
                    Click(230, TutorialClose) +
                    Click(250, Shop + "Pages/BallPage/Scroll/Viewport/Content/BallPurchaseNode2/BuyButton") +
                    Click(260, Confirm) + Click(290, Shop + "CloseButton") + Claim(350);
    int frame = 450;
    for (int k = 0; k < 90; ++k, frame += 330) b += E2E::LandingSwipe(frame);
    b += Claim(frame + 340) + At(frame + 440, "quit");
    missions = Play(dir, b, frame + 500);
    ASSERT_EQ(missions.result.exitCode, 0) << missions.result.output;
    ASSERT_EQ(missions.dump["userData"]["MissionClearList"], json::array({1, 2, 3, 4})) << missions.result.output;
    ASSERT_EQ(missions.dump["counters"]["MemoryPoint"], 10);

    // Two hours away pay for the levels: the mug goes to Lv.30 by quick level-ups, opening positions 2 and 3.
    std::string c = At(200, "pause") + At(201, "advance 7200") + At(202, "resume") +
                    Click(260, Idle + "GetPointButton") + Click(300, "Canvas/Footer/LevelUpButton");
    frame = 320;
    for (int level = 3; level < 30; ++level, frame += 10) {
        c += Click(frame, QuickLevelUp);
        if (level + 1 == 10) c += Click(frame += 10, TutorialClose); // position 2's page
    }
    c += At(frame + 60, "quit");
    GameRun levelled = Play(dir, c, frame + 120);
    ASSERT_EQ(levelled.result.exitCode, 0) << levelled.result.output;
    EXPECT_FALSE(levelled.Misclicked()) << levelled.result.output;
    const json mug = levelled.Cup(1);
    ASSERT_EQ(mug["level"], 30) << levelled.result.output;
    ASSERT_EQ(mug["positions"][1]["Unlocked"], 1);
    ASSERT_EQ(mug["positions"][2]["Unlocked"], 1);
    ASSERT_GT(mug["positions"][0]["BestRate"].get<double>(), 1.0);

    // Room 1's six stage objects and the second cup from the memory-point shop, then the move to room 2.
    const std::string objes = Shop + "Pages/StageObjePage/Scroll/Viewport/Content/";
    std::string d = Click(200, "Canvas/Footer/ShopButton") + Click(210, Shop + "Tabs/StageObjeTab");
    frame = 230;
    for (int n = 1; n <= 6; ++n, frame += 30)
        d += Click(frame, objes + "NodeParent/StageObjePurchaseNode" + std::to_string(n)) + Click(frame + 10, Confirm);
    d += Click(frame, objes + "CupReleaseArea/CupReleaseButton/BuyButton") + Click(frame + 10, Confirm) +
         Click(frame + 40, "Canvas/Dialogs/NewRoomDialog/Body/GoButton") + At(frame + 140, "quit");
    const int boughtFrames = frame + 200;
    GameRun bought = Play(dir, d, boughtFrames);
    ASSERT_EQ(bought.result.exitCode, 0) << bought.result.output;
    EXPECT_FALSE(bought.Misclicked()) << bought.result.output;
    EXPECT_EQ(bought.dump["counters"]["MemoryPoint"], 1) << "6 objects at 1 and the cup at 3";
    EXPECT_EQ(bought.Cup(2)["active"], true) << "room 2 is bought";
    EXPECT_EQ(bought.Cup(1), mug) << "the purchase's answer did not roll the mug back";
    EXPECT_TRUE(bought.Cup(1)["isAuto"].get<bool>());
    const double income = bought.Income();
    EXPECT_DOUBLE_EQ(income, levelled.Income()) << "the mug's income is kept (room 2's cup earns from its first cup-in)";

    // A restart an hour after that run's quit (the run starts at the default clock, 2026-01-01 00:00:00).
    const int quitSecond = (frame + 140) / 60;
    char later[32];
    std::snprintf(later, sizeof later, "2026-01-01T%02d:%02d:%02dZ", 1 + quitSecond / 3600, quitSecond / 60 % 60,
                  quitSecond % 60);
    GameRun restart = Play(dir, Click(290, Idle + "GetPointButton"), 300, later);
    ASSERT_EQ(restart.result.exitCode, 0) << restart.result.output;
    EXPECT_FALSE(restart.Misclicked()) << "the idle offer was open" << restart.result.output;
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

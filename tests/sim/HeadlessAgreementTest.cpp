// The simulator against the real game: tossway --headless from a fresh data dir, driven by the choices the
// simulator's player makes when it only throws and levels cups (a landing throw every 4 s, the quick level-up
// after each one), reaches the same cup level and income as the simulator given the same throws.
#include <gtest/gtest.h>

#include "app/sim/EconomySim.h"
#include "server/EmbeddedServer.h"
#include "tests/e2e/Headless.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string TutorialClose = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
const std::string Shop = "Canvas/Dialogs/ShopDialog/Body/";

std::string At(int frame, const std::string& what) { return "at " + std::to_string(frame) + " " + what + "\n"; }

TEST(HeadlessAgreementTest, ThrowsAndQuickLevelUpsReachTheSimulatorsLevelAndIncome) {
    constexpr int Throws = 20, Cycle = 240, First = 220; // a throw every 4 s of 60 frames
    const fs::path dir = E2E::TempDir("sim-agreement");
    std::string script = E2E::CloseFirstTutorial(dir / "data");
    int frame = First;
    for (int k = 0; k < Throws; ++k, frame += Cycle) {
        script += E2E::LandingSwipe(frame);
        // A press on the field brings the panels back; a page that opened is closed; then the shop's quick
        // level-up until nothing more is affordable, and the shop closed before the next throw.
        script += At(frame + 40, "down 540 1000") + At(frame + 41, "up 540 1000") +
                  At(frame + 62, "click " + TutorialClose) + At(frame + 70, "click Canvas/Footer/LevelUpButton");
        for (int j = 0; j < 6; ++j) script += At(frame + 80 + 10 * j, "click " + Shop + "Pages/LevelUpPage/QuickLevelUpButton");
        script += At(frame + 145, "click " + TutorialClose) + At(frame + 150, "click " + Shop + "CloseButton");
    }
    script += At(frame, "quit");
    E2E::WriteFile(dir / "script.txt", script);
    const E2E::RunResult run = E2E::RunGame({"--data-dir", (dir / "data").string(), "--script",
                                             (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json dump = json::parse(E2E::ReadFile(dir / "dump.json"));
    ASSERT_EQ(dump["play"]["throws"], Throws);
    ASSERT_EQ(dump["play"]["cupIns"][0]["count"], Throws) << "every landing swipe landed";
    const json& mug = dump["cups"][0];
    const float landingRate = mug["positions"][0]["BestRate"].get<float>();
    const int gameLevel = mug["level"].get<int>();
    const double gameIncome = dump["counters"]["SecondGamePoint"].get<double>();

    EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
    SimOptions o;
    o.hours = Throws * 4.0 / 3600;
    o.successRate = 1;
    o.landingRate = landingRate;
    o.buyBalls = o.buySkills = o.useSkills = o.claimMissions = o.tryNewPositions = o.spendDiamonds = false;
    const SimResult sim = EconomySim::Run(o);
    ASSERT_FALSE(sim.rows.empty());
    const SimRow& end = sim.rows.back();
    EXPECT_EQ(end.throws, Throws);
    EXPECT_NEAR(end.cupLevels.at(0), gameLevel, 1) << "the simulator buys between throws, the script after them";
    EXPECT_NEAR(end.pointsPerSecond, gameIncome, 0.15 * gameIncome) << "automatic income of the mug";
    EXPECT_GE(sim.firstLevelUpAffordable, 0);
    EXPECT_LE(sim.firstLevelUpAffordable, 8) << "the second landing throw, as in the game";
}

} // namespace

// The economy simulator on the shipped master data: the pacing marks the master data is tuned to, for a player
// who watches adverts and one who never does; and the simulator against its own rules on a small master file.
#include "app/sim/EconomySim.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/MstData.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "server/EmbeddedServer.h"

namespace {

using Strategy = SimOptions::Strategy;

class EconomySimPacingTest : public ::testing::TestWithParam<Strategy> {
protected:
    static void SetUpTestSuite() { EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath()); }
    static SimResult Play(Strategy s, double hours) {
        SimOptions o;
        o.strategy = s;
        o.hours = hours;
        return EconomySim::Run(o);
    }
};

TEST_P(EconomySimPacingTest, TheShippedMasterDataHoldsThePacingMarks) {
    const Strategy s = GetParam();
    const SimResult r = Play(s, 2);
    ASSERT_EQ(r.rows.size(), 120u);
    EXPECT_GE(r.firstLevelUpAffordable, 0);
    EXPECT_LE(r.firstLevelUpAffordable, 30) << "the first upgrade within 30 s";
    EXPECT_LE(r.LongestDryStretch(3600), 180) << "no 3-minute stretch with nothing to buy, claim or use";
    ASSERT_GE(r.roomAt.size(), 5u);
    EXPECT_GE(r.roomAt[1], 4 * 60) << "room 2 after 4 minutes";
    EXPECT_LE(r.roomAt[1], 15 * 60) << "room 2 within 15 minutes";
    if (s == Strategy::NoAdverts) {
        EXPECT_TRUE(r.roomAt[4] < 0 || r.roomAt[4] >= 90 * 60) << "room 5 not before 90 minutes: " << r.roomAt[4];
    }
    // Every room's level-ups, once the room earns, cost at least a few seconds of that room's own income.
    const std::vector<double> sinks = r.MinLevelCostSeconds();
    for (std::size_t cup = 0; cup < sinks.size(); ++cup) {
        if (r.roomAt[cup] < 0) continue;
        EXPECT_GE(sinks[cup], 3.0) << "cup " << cup + 1;
    }
    // Nothing bought is free: every price was the game's own for that level, ball or skill.
    for (const SimEvent& e : r.events)
        if (e.kind == "level" || e.kind == "ball" || e.kind == "skill") {
            EXPECT_GT(e.cost, 0) << e.what;
        }
}

INSTANTIATE_TEST_SUITE_P(Strategies, EconomySimPacingTest, ::testing::Values(Strategy::NoAdverts, Strategy::Adverts),
                         [](const auto& info) { return info.param == Strategy::Adverts ? "Adverts" : "NoAdverts"; });

// The review prompt's counts are part of the pacing: the 150th throw, then 400 after "Later".
TEST(EconomySimMasterTest, TheReviewPromptWaitsFor150ThrowsThen400) {
    std::ifstream in(TosswayServer::EmbeddedServer::DefaultMasterPath());
    const nlohmann::json master = nlohmann::json::parse(in);
    EXPECT_EQ(master["general"]["review"]["value"], 150);
    EXPECT_EQ(master["general"]["review"]["loop_value"], 400);
}

// The simulator's points are the game's cup-in points and its prices the game's level prices.
TEST(EconomySimMasterTest, PointsAndPricesAreTheGamesOwn) {
    EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
    SimOptions o;
    o.hours = 1.0 / 60; // one minute
    o.successRate = 1;
    const SimResult r = EconomySim::Run(o);
    ASSERT_FALSE(r.rows.empty());
    const CupMst& mug = MstData::CupMsts.at(0);
    int level = 1;
    for (const SimEvent& e : r.events) {
        if (e.kind != "level" || e.what.rfind("cup 1 ", 0) != 0) continue;
        EXPECT_DOUBLE_EQ(e.cost, Cup::LevelUpCost(mug.levelUpUseRate, level)) << e.what;
        ++level;
    }
    EXPECT_GT(level, 2) << "a minute of landing throws buys mug levels";
    EXPECT_EQ(r.rows.back().cupLevels.at(0), level);
    EXPECT_EQ(r.rows.back().throws, 15) << "a throw every 4 s";
    EXPECT_EQ(r.rows.back().cupIns, 15);
}

} // namespace

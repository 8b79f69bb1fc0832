// The economy simulator on the shipped master data: the pacing marks the master data is tuned to, for a player
// who watches adverts, one who never does, a range of faster and slower players and one who is mostly away; and
// the simulator against the game's own rules and prices.
#include "app/sim/EconomySim.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/MstData.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "progression/LeaveAloneManager.h"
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

// Room 2 comes between 4 and 15 minutes for every reasonable player, not only the default one: the fastest thrower
// the 3 s reload allows, slow ones, and poor to perfect aim, with and without adverts. The room's wait is in the
// throws, so aim does not move it, and the slowest row still opens it well inside the quarter hour; without
// adverts room 5 stays beyond 90 minutes for all of them.
TEST(EconomySimPlayersTest, RoomTwoLandsBetweenFourAndFifteenMinutesForFasterAndSlowerPlayers) {
    EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
    struct Player {
        double throwSeconds, successRate;
    };
    const Player players[] = {{3, 0.3}, {3, 1.0}, {4, 0.45}, {4, 0.8}, {5, 0.6}, {6, 0.3}, {6, 1.0}, {9, 0.6}};
    for (const Strategy s : {Strategy::NoAdverts, Strategy::Adverts})
        for (const Player& p : players) {
            SCOPED_TRACE(std::string(EconomySim::StrategyName(s)) + ", a throw every " + std::to_string(p.throwSeconds) +
                         " s, " + std::to_string(p.successRate) + " landing");
            SimOptions o;
            o.strategy = s;
            o.hours = s == Strategy::NoAdverts ? 1.6 : 0.3;
            o.throwSeconds = p.throwSeconds;
            o.successRate = p.successRate;
            const SimResult r = EconomySim::Run(o);
            EXPECT_GE(r.roomAt.at(1), 4 * 60 + 20) << "room 2 with a margin over its 4-minute floor";
            EXPECT_LE(r.roomAt.at(1), 15 * 60);
            EXPECT_GE(r.firstLevelUpAffordable, 0);
            EXPECT_LE(r.firstLevelUpAffordable, 30);
            if (s == Strategy::NoAdverts) {
                EXPECT_TRUE(r.roomAt.at(4) < 0 || r.roomAt.at(4) >= 90 * 60) << "room 5 at " << r.roomAt.at(4);
            }
        }
}

// The idle player (5 minutes of play an hour, adverts watched) is paced by its returns: every return pays the
// automatic income of the absence, never more than the idle cap of the objects and decorations it owns at that
// moment, and that pay buys something at once, for a whole day; the rooms still come (room 2 in the second
// session, all five within a day). A player away for eight hours at a time is paid exactly the cap.
TEST(EconomySimIdleTest, ReturnsPayTheCappedIdleEarningsAndEachBuysSomething) {
    EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
    struct Case {
        double away;
        double hours;
    };
    for (const Case c : {Case{3300, 24}, Case{8 * 3600, 5 * 8.1}}) {
        SCOPED_TRACE("away " + std::to_string(c.away) + " s");
        SimOptions o;
        o.strategy = Strategy::Idle;
        o.idleAwaySeconds = c.away;
        o.hours = c.hours;
        const SimResult r = EconomySim::Run(o);
        int objects = 0, decorations = 0, returns = 0;
        for (std::size_t i = 0; i < r.events.size(); ++i) {
            const SimEvent& e = r.events[i];
            if (e.kind == "object") ++objects;
            if (e.kind == "decoration") ++decorations;
            if (e.kind != "idle") continue;
            ++returns;
            ASSERT_GT(e.roomIncome, 0) << e.at;
            const double paidSeconds = e.cost / e.roomIncome;
            const int cap = LeaveAloneManager::MaxTime(objects, decorations, 7200);
            EXPECT_NEAR(paidSeconds, std::min(c.away, static_cast<double>(cap)), 1e-6 * paidSeconds)
                << "the return at " << e.at << " s, cap " << cap;
            bool bought = false;
            for (std::size_t j = i + 1; j < r.events.size() && r.events[j].at < e.at + 10; ++j)
                bought = bought || r.events[j].kind == "level" || r.events[j].kind == "ball" ||
                         r.events[j].kind == "skill";
            EXPECT_TRUE(bought) << "nothing bought after the return at " << e.at << " s";
        }
        const int sessions = static_cast<int>(c.hours * 3600 / (o.idlePlaySeconds + c.away) + 0.999);
        EXPECT_EQ(returns, sessions - 1) << "every session after the first starts with idle earnings";
        if (c.away == 3300) {
            EXPECT_GT(r.roomAt.at(1), 3600) << "94 throws do not fit one 5-minute session";
            EXPECT_LT(r.roomAt.at(1), 2 * 3600);
            EXPECT_GT(r.roomAt.at(4), 0) << "every room within a day";
            EXPECT_GT(decorations, 0) << "the idle player's diamonds extend its cap";
        }
    }
}

// Diamonds and tickets go as the player model says, on the shop's own rules: a decoration only once its room is
// owned and at its master price, never more diamonds than held; without adverts a video-skip pack once the
// starting ticket is spent, and no decoration (its price is kept back for the packs); the held time ticket is used.
TEST(EconomySimDiamondsTest, DecorationsAndTicketsAreBoughtOnTheShopsRules) {
    EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
    for (const Strategy s : {Strategy::Adverts, Strategy::NoAdverts}) {
        SCOPED_TRACE(EconomySim::StrategyName(s));
        SimOptions o;
        o.strategy = s;
        o.hours = 3;
        const SimResult r = EconomySim::Run(o);
        int decorations = 0, packs = 0, heldTimeTickets = 0;
        for (const SimEvent& e : r.events) {
            if (e.kind == "decoration") {
                ++decorations;
                const int id = std::stoi(e.what.substr(11));
                const auto mst = std::find_if(MstData::DecorationObjeMst.begin(), MstData::DecorationObjeMst.end(),
                                              [&](const DecorationObjeMst& d) { return d.objeId == id; });
                ASSERT_NE(mst, MstData::DecorationObjeMst.end()) << e.what;
                EXPECT_EQ(e.cost, mst->price) << e.what;
                const double roomAt = r.roomAt.at(static_cast<std::size_t>(mst->cupId - 1));
                EXPECT_TRUE(roomAt >= 0 && roomAt <= e.at) << e.what << " before its room, at " << e.at;
            }
            if (e.what.rfind("video-skip", 0) == 0) ++packs;
            if (e.what.find("(held)") != std::string::npos && e.kind == "ticket") ++heldTimeTickets;
        }
        for (const SimRow& row : r.rows) {
            EXPECT_GE(row.diamond, 0) << "minute " << row.minute;
            EXPECT_GE(row.videoTicket, 0) << "minute " << row.minute;
        }
        EXPECT_EQ(r.rows.back().decorations, decorations) << "a new account owns no decoration";
        EXPECT_EQ(heldTimeTickets, 1) << "the new account's one time ticket";
        if (s == Strategy::Adverts) {
            EXPECT_GE(decorations, 2);
            EXPECT_EQ(packs, 0) << "a player who watches adverts needs no video-skip ticket";
        } else {
            EXPECT_EQ(decorations, 0);
            EXPECT_EQ(packs, 2) << "30 diamonds: two packs of three at 15";
            EXPECT_EQ(r.rows.back().diamond, 0);
        }
    }
}

// A run depends on its options alone: the same run after a different one (the game's process-wide lists the
// simulator shares are reset) gives the same events.
TEST(EconomySimMasterTest, ARunIsTheSameAfterAnotherRun) {
    EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
    SimOptions o;
    o.hours = 0.15;
    const auto events = [](const SimResult& r) {
        std::vector<std::string> out;
        for (const SimEvent& e : r.events) out.push_back(std::to_string(e.at) + " " + e.what);
        return out;
    };
    const std::vector<std::string> first = events(EconomySim::Run(o));
    SimOptions other;
    other.strategy = Strategy::Adverts;
    other.hours = 2;
    EconomySim::Run(other);
    EXPECT_EQ(events(EconomySim::Run(o)), first);
}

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

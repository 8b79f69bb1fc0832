// The simulator against the real game: tossway --headless from a fresh data dir, driven by the choices the
// simulator's player makes, reaches what the simulator reaches: with throws and level-ups alone the same cup level
// and income; with missions, stage objects, the next room, balls and a decoration too, the same milestones within
// seconds of the simulator's time.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/sim/EconomySim.h"
#include "data/MissionMst.h"
#include "data/MstData.h"
#include "server/EmbeddedServer.h"
#include "tests/e2e/Harness.h"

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
    o.buyBalls = o.buySkills = o.useSkills = o.claimMissions = o.tryNewPositions = o.spendDiamonds =
        o.takeOffers = false;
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

namespace {

const std::string MissionBody = "Canvas/Dialogs/MissionDialog/Body/";
const std::string ObjeContent = Shop + "Pages/StageObjePage/Scroll/Viewport/Content/";
const std::string MemoryConfirm = "Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton";
const std::string Gems = "Canvas/Dialogs/DiamondShopDialog/Body/";
const std::string GemConfirm = "Canvas/Dialogs/BuyCheckDialog/Body/BuyButton";

// The headless script of a simulated run: a landing swipe at every throw of the simulator, and what the simulator's
// player bought, claimed or used in a throw's 4 seconds done by clicks in the gap before the next swipe. A group of
// clicks (a dialog opened, used and closed) never straddles a swipe, so it moves to the next gap when it does not
// fit; 'lag' is the longest such delay behind the simulator, in seconds. The footer takes 30 frames to slide back
// after a dialog closes and after the press that brings the panels back once a ball has flown, and a tutorial page
// may have opened on the way (the first cup-in, the first cleared mission, a page's first visit): a group starts by
// closing one and pressing the field, and clicks the footer 36 frames later.
class Replay {
public:
    static constexpr int First = 220, Cycle = 240, Press = 40, GapStart = 44, RoomStart = 72, GapEnd = 228;
    // The game pays a cup's automatic income at the end of each of its intervals (3-4 s in rooms 1 and 2) and a
    // throw's points when the ball lands, the simulator continuously and at the throw: nothing is clicked before
    // this many frames after the simulator did it.
    static constexpr int Slack = 250;
    static constexpr int ReviewThrow = 150; // the master data's first review prompt

    static int Frame(double seconds) { return First + static_cast<int>(std::lround(seconds * 60)); }

    Replay(const SimResult& sim, double throwSeconds, int throws) {
        std::size_t next = 0;
        for (int k = 0; k < throws; ++k) {
            const int swipe = First + k * Cycle;
            // A press on the field after the throw brings the panels back (they slide away while a ball flies).
            // A page that opened after the last group would take the swipe: closed just before it.
            if (k > 0) script += At(swipe - 6, "click " + TutorialClose);
            script += E2E::LandingSwipe(swipe) + At(swipe + Press, "down 540 1000") + At(swipe + Press + 1, "up 540 1000");
            cursor_ = std::max(cursor_, swipe + GapStart);
            if (k + 1 == ReviewThrow) {
                // The review prompt opens on this throw: "Later", before anything else in the gap.
                script += At(swipe + 30, "click Canvas/Dialogs/RateDialog/Frame/LaterButton");
                cursor_ = std::max(cursor_, swipe + 60);
            }
            const double until = (k + 1) * throwSeconds;
            for (; next < sim.events.size() && sim.events[next].at < until; ++next) pending_.push_back(sim.events[next]);
            Flush(swipe);
        }
        end = First + throws * Cycle;
        for (const SimEvent& e : pending_) unplayed.push_back(e.what);
    }

    std::string script;
    int end = 0;
    double lag = 0;          // seconds, the most any click came after the simulator's
    double milestoneLag = 0; // the same for the claims and the rooms
    std::string worst, worstMilestone;
    std::vector<std::string> unplayed; // events left for after the last swipe

private:
    struct Group {
        std::vector<std::pair<int, std::string>> clicks; // frames from the group's start; "!": a pointer line
        int length = 0;                                  // frames until the next group may start
        bool room = false;                               // starts the gap, once the panels are back
        bool claim = false;
        int lastClaim = 0; // the frame of its last claim, from the group's start
        int ready = 0;     // the frame from which it can be done
        int freeSkill = -1; // a free use of skill 0 (boost) or 1 (air flow) ...
        int lastFree = 0;   // ... at this frame from the group's start
    };
    // The group of pending_[i] (and of the like events after it); i is left on the group's last event.
    Group Make(std::size_t& i) const {
        const SimEvent& e = pending_[i];
        Group g;
        int at = 0;
        const auto click = [&](const std::string& path, int gap = 10) {
            g.clicks.emplace_back(at, path);
            at += gap;
        };
        // A tutorial page closed, then a press on the field that brings the panels back (one that came while the
        // page was open did not), then the footer once they have slid in.
        const auto open = [&](const std::string& footer) {
            click(TutorialClose, 4);
            g.clicks.emplace_back(at, "!down 540 1000");
            g.clicks.emplace_back(at + 1, "!up 540 1000");
            at += 36;
            click("Canvas/Footer/" + footer);
        };
        // A page may open over the dialog too (a new throw position, a first purchase).
        const auto close = [&](const std::string& button) {
            click(TutorialClose);
            click(button);
        };
        if (e.kind == "level") {
            open("LevelUpButton");
            for (int n = 0; i < pending_.size() && pending_[i].kind == "level" && n < 24; ++i, ++n)
                click(Shop + "Pages/LevelUpPage/QuickLevelUpButton", 5);
            --i;
            close(Shop + "CloseButton");
        } else if (e.kind == "ball") {
            open("ShopButton");
            click(Shop + "Tabs/BallTab");
            click(TutorialClose, 20);
            // Rows from the sixth ball on sit below the list's edge: the list is dragged up by as many rows, slowly
            // and held still before the release, so that it does not fling on.
            if (const int rows = std::stoi(e.what.substr(5)) - 5; rows > 0) {
                const int to = 1200 - rows * 160;
                g.clicks.emplace_back(at, "!down 540 1200");
                for (int n = 1; n <= 5; ++n)
                    g.clicks.emplace_back(at + n, "!move 540 " + std::to_string(1200 - n * rows * 32));
                g.clicks.emplace_back(at + 12, "!move 540 " + std::to_string(to));
                g.clicks.emplace_back(at + 14, "!up 540 " + std::to_string(to));
                at += 24;
            }
            click(Shop + "Pages/BallPage/Scroll/Viewport/Content/BallPurchaseNode" + e.what.substr(5) + "/BuyButton");
            click(MemoryConfirm, 20);
            close(Shop + "CloseButton");
        } else if (e.kind == "mission") {
            // One claim after another while the next mission is cleared already. A throw-count mission counts the
            // throws after the claim before it, which the script may have made later than the simulator: its claim
            // waits for that many swipes after it.
            open("MissionButton");
            g.claim = true;
            for (int n = 0; i < pending_.size() && pending_[i].kind == "mission" && n < 4; ++i, ++n) {
                const std::size_t id = static_cast<std::size_t>(std::stoi(pending_[i].what.substr(8)));
                const MissionMst& m = MstData::MissionMsts.at(id - 1);
                if (m.type == static_cast<int>(MissionType::ThrowCount)) {
                    if (n > 0) break;
                    const int after = (lastClaim_ - First) / Cycle + 1; // the first swipe after that claim
                    g.ready = First + (after + m.clearValue - 1) * Cycle + 30;
                }
                g.lastClaim = at;
                click(MissionBody + "RewardGetButton", 30);
            }
            --i;
            close(MissionBody + "CloseButton");
        } else if (e.kind == "object") {
            open("ShopButton");
            click(Shop + "Tabs/StageObjeTab", 20);
            for (int n = 0; i < pending_.size() && pending_[i].kind == "object" && n < 3; ++i, ++n) {
                click(ObjeContent + "NodeParent/StageObjePurchaseNode" + pending_[i].what.substr(7));
                click(MemoryConfirm, 20);
            }
            --i;
            close(Shop + "CloseButton");
        } else if (e.kind == "room") {
            // The purchase offers the move at once; the fade after "Go now" is over 100 frames later.
            g.room = true;
            click("Canvas/Footer/ShopButton");
            click(Shop + "Tabs/StageObjeTab");
            click(ObjeContent + "CupReleaseArea/CupReleaseButton/BuyButton");
            click(MemoryConfirm, 30);
            click("Canvas/Dialogs/NewRoomDialog/Body/GoButton", 100);
        } else if (e.kind == "decoration") {
            open("DiamondShopButton");
            click(TutorialClose);
            click(Gems + "TabBar/InteriorTab");
            click(Gems + "InteriorParent/Viewport/Content/DecorationList/DecorationObje" + e.what.substr(11) + "Button");
            click(GemConfirm, 20);
            close(Gems + "CloseButton");
        } else if (e.kind == "ticket" && e.what.rfind("time ticket 1 h", 0) == 0) {
            const bool held = e.what.find("(held)") != std::string::npos;
            open("DiamondShopButton");
            click(TutorialClose);
            click(Gems + "ShopParent/Viewport/Content/TimeTicketShop/TimeTicketNode1/" +
                  (held ? "UseTicketButton" : "PriceButton"));
            click(GemConfirm, 30);
            click("Canvas/Dialogs/TicketSuccessDialog/Body/CloseButton");
            close(Gems + "CloseButton");
        } else if (e.kind == "boost" || e.kind == "airflow") {
            const bool boost = e.kind == "boost";
            const std::string body =
                std::string("Canvas/Dialogs/") + (boost ? "PointBoostDialog" : "AirFlowDialog") + "/Body/";
            click(TutorialClose, 4);
            g.clicks.emplace_back(at, "!down 540 1000");
            g.clicks.emplace_back(at + 1, "!up 540 1000");
            at += 36;
            click(std::string("Canvas/Side/") + (boost ? "PointBoostButton" : "AirFlowButton"));
            const bool free = e.what.find("(free)") != std::string::npos;
            // A free use is free again 600 s after the script's own last one.
            if (free) {
                g.freeSkill = boost ? 0 : 1;
                g.lastFree = at;
                if (lastFree_[g.freeSkill] >= 0) g.ready = lastFree_[g.freeSkill] + 600 * 60 + 60 - at;
            }
            click(body + (free ? "UseServisButtonParent/UseServisButton" : "VideoCheckButtonParent/UseTicketButton"), 30);
        } else {
            ADD_FAILURE() << "the replay has no clicks for " << e.kind << " " << e.what;
        }
        g.length = at;
        return g;
    }

    void Flush(int swipe) {
        std::vector<SimEvent> left;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const std::size_t first = i;
            const Group g = Make(i);
            const int start = std::max({g.room ? swipe + RoomStart : 0, cursor_, Frame(pending_[first].at) + Slack, g.ready});
            const bool fits = left.empty() && (!g.room || start == swipe + RoomStart) &&
                              start + g.clicks.back().first <= swipe + GapEnd && start + g.length <= swipe + Cycle;
            if (!fits) {
                left.insert(left.end(), pending_.begin() + static_cast<long>(first),
                            pending_.begin() + static_cast<long>(i) + 1);
                continue;
            }
            const double behind = (start - Frame(pending_[first].at)) / 60.0;
            if (behind > lag) {
                lag = behind;
                worst = pending_[first].what;
            }
            for (const auto& [offset, path] : g.clicks)
                script += path[0] == '!' ? At(start + offset, path.substr(1)) : At(start + offset, "click " + path);
            cursor_ = start + g.length;
            if (g.claim) lastClaim_ = start + g.lastClaim;
            if (g.freeSkill >= 0) lastFree_[g.freeSkill] = start + g.lastFree;
            if ((pending_[first].kind == "room" || pending_[first].kind == "mission") && behind > milestoneLag) {
                milestoneLag = behind;
                worstMilestone = pending_[first].what;
            }
        }
        pending_ = std::move(left);
    }

    std::vector<SimEvent> pending_;
    int cursor_ = 0;
    int lastClaim_ = 0;
    int lastFree_[2] = {-1, -1};
};

} // namespace

namespace {

// Plays the replay of the simulator's run 'sim' in the game from a fresh data dir and compares where both end.
void Agree(const fs::path& dir, const SimResult& sim, double throwSeconds, int throws, bool decoration) {
    const SimRow& end = sim.rows.back();
    {
        // For reading a failure: what the simulator did, with the frame it stands for.
        std::ofstream events(dir / "sim-events.txt");
        for (const SimEvent& e : sim.events)
            events << Replay::Frame(e.at) << ' ' << e.at << ' ' << e.kind << ' ' << e.what << ' ' << e.cost << '\n';
    }
    const Replay replay(sim, throwSeconds, throws);
    // The script clicks one dialog at a time between throws, and a throw-count mission counts from its own claim (a
    // free skill from its own last use), so delays add up along the chain: each claim and room comes within 25 s of
    // the simulator's, any other click within 35 s (a burst of level-ups waits behind the move to a room, whose fade
    // takes a whole gap). What is left at the end is level-ups only, and the cups' levels are compared without them.
    EXPECT_LE(replay.milestoneLag, 25) << replay.worstMilestone;
    EXPECT_LE(replay.lag, 35) << replay.worst;
    std::vector<int> unplayedLevels(end.cupLevels.size(), 0);
    for (const std::string& what : replay.unplayed) {
        ASSERT_EQ(what.rfind("cup ", 0), 0u) << what;
        ++unplayedLevels.at(static_cast<std::size_t>(std::stoi(what.substr(4)) - 1));
    }
    E2E::WriteFile(dir / "script.txt", E2E::CloseFirstTutorial(dir / "data") + replay.script + At(replay.end, "quit"));
    const E2E::RunResult run = E2E::RunGame({"--data-dir", (dir / "data").string(), "--script",
                                             (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Every click found its button (a tutorial page is closed on the chance it opened).
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("nothing to click") != std::string::npos) {
            EXPECT_NE(line.find(TutorialClose), std::string::npos) << line;
        }
    const json dump = json::parse(E2E::ReadFile(dir / "dump.json"));
    EXPECT_EQ(dump["play"]["throws"], throws);

    std::vector<int> missions, objects, decorations;
    for (const SimEvent& e : sim.events) {
        if (e.kind == "mission") missions.push_back(std::stoi(e.what.substr(8)));
        if (e.kind == "object") objects.push_back(std::stoi(e.what.substr(7)));
        if (e.kind == "decoration") decorations.push_back(std::stoi(e.what.substr(11)));
    }
    ASSERT_GE(missions.size(), 4u);
    if (decoration) {
        ASSERT_FALSE(decorations.empty());
    }
    EXPECT_EQ(dump["userData"]["MissionClearList"], json(missions));
    EXPECT_EQ(dump["userData"]["StageObjeList"], json(objects));
    EXPECT_EQ(dump["userData"]["DecorationObjeGetList"], json(decorations));
    EXPECT_EQ(dump["userData"]["CupLevelList"].size(), static_cast<std::size_t>(end.rooms));
    EXPECT_EQ(dump["userData"]["BallGetList"].size(), static_cast<std::size_t>(end.balls));
    EXPECT_EQ(dump["counters"]["MemoryPoint"], end.memoryPoint);
    EXPECT_EQ(dump["counters"]["Diamond"], end.diamond);
    EXPECT_EQ(dump["counters"]["VideoTicket"], end.videoTicket);
    EXPECT_EQ(dump["counters"]["TimeTicket_Short"], end.timeTickets);
    EXPECT_EQ(dump["counters"]["ChoiseCupId"], end.room) << "moved to the newest room";
    // The last clicked level-ups may still wait for income that the game's later move to a room brings later too.
    for (std::size_t cup = 0; cup < end.cupLevels.size(); ++cup) {
        if (end.cupLevels[cup] == 0) continue;
        EXPECT_NEAR(dump["cups"][cup]["level"].get<int>(), end.cupLevels[cup] - unplayedLevels[cup], 3)
            << "cup " << cup + 1;
    }
}

} // namespace

// The simulator's player against the real game: the headless game from a fresh data dir, driven by the choices the
// simulator's player made (every throw landing; cup levels, balls, missions claimed, stage objects, the next room and
// the move there, decorations and the free skill uses, each clicked seconds after the simulator did it), ends where
// the simulator ends: the same missions claimed, objects, rooms, decorations, balls, memory points, diamonds and
// tickets, the cups' levels within a few. A purchase the game could not yet afford at that moment, or a mission not
// yet cleared there, would not happen and show here. Two players: one who leaves the skills alone (its diamonds buy
// a decoration) over the first room, and one who starts the skills (its diamonds are kept for video-skip tickets)
// until room 3, through the review prompt's "Later". (The held time ticket waits for a stretch neither run reaches.)
TEST(HeadlessAgreementTest, RoomsMissionsAndDecorationsComeWhenTheSimulatorSays) {
    const fs::path dir = E2E::TempDir("sim-agreement-rooms");
    // The rate of the landing swipe, from one throw of the game.
    E2E::WriteFile(dir / "calibrate.txt", E2E::CloseFirstTutorial(dir / "calibrate") + E2E::LandingSwipe(220) +
                                              At(400, "quit"));
    const E2E::RunResult calibrate =
        E2E::RunGame({"--data-dir", (dir / "calibrate").string(), "--script", (dir / "calibrate.txt").string(),
                      "--dump-state", (dir / "calibrate.json").string()});
    ASSERT_EQ(calibrate.exitCode, 0) << calibrate.output;
    const float landingRate =
        json::parse(E2E::ReadFile(dir / "calibrate.json"))["cups"][0]["positions"][0]["BestRate"].get<float>();
    ASSERT_GT(landingRate, 1.0f);

    struct Case {
        const char* name;
        bool useSkills;
        int throws; // past the room, short of the review prompt's next count
        int rooms;
    };
    for (const Case c : {Case{"first-room", false, 110, 2}, Case{"skills", true, 380, 3}}) {
        SCOPED_TRACE(c.name);
        const fs::path run = dir / c.name;
        fs::create_directories(run);
        EconomySim::LoadMaster(TosswayServer::EmbeddedServer::DefaultMasterPath());
        SimOptions o;
        o.hours = c.throws * 4.0 / 3600;
        o.successRate = 1;
        o.landingRate = landingRate;
        o.useSkills = c.useSkills;
        o.buySkills = o.takeOffers = o.tryNewPositions = false;
        const SimResult sim = EconomySim::Run(o);
        ASSERT_GT(sim.roomAt.at(static_cast<std::size_t>(c.rooms - 1)), 0) << "the simulator reaches the room";
        Agree(run, sim, o.throwSeconds, c.throws, !c.useSkills);
    }
}

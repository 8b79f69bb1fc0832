// Idle earnings and the point boost end to end: tossway --headless against its embedded server, only swipes and
// clicks, the dump read back. A run and its twin without one click differ by exactly what that click paid (the
// runs are deterministic), so the amounts are checked to the point; later processes on the same data dir find
// what the server keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/Harness.h"

namespace {

using E2E::Click;
using E2E::GameRun;
using nlohmann::json;

const std::string& Idle = E2E::IdleBody;
const std::string Boost = "Canvas/Dialogs/PointBoostDialog/Body/";

// Eight landing swipes from the first throw position, 90 frames apart: those during the reload throw nothing, the
// others land, and the cup starts paying automatically. The side panel is back from frame 1100 on.
std::string Throws() {
    std::string s;
    for (int k = 0; k < 8; ++k) s += E2E::LandingSwipe(200 + k * 90);
    // The tutorial's next page, shown after the first cup-in, is closed too.
    return s + "at 1090 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
}

E2E::Device Fresh(const std::string& name) { return E2E::Device(E2E::TempDir("offers-" + name)); }

TEST(OffersFlowTest, AnHourPausedOffersTheCountedSecondsTimesTheIncomeAndTheClaimPaysThatOnce) {
    const std::string away = Throws() + "at 1095 pause\nat 1096 advance 3600\nat 1097 resume\n";
    const GameRun open = Fresh("idle-open").Play(away, 1300);
    const GameRun claimed =
        Fresh("idle-claimed")
            .Play(away + Click(1150, Idle + "GetPointButton") + Click(1151, Idle + "GetPointButton"), 1300);
    ASSERT_EQ(open.result.exitCode, 0) << open.result.output;
    ASSERT_EQ(claimed.result.exitCode, 0) << claimed.result.output;
    ASSERT_GT(open.Income(), 0) << "no throw landed: nothing pays automatically";

    ASSERT_TRUE(open.DialogOpen("LeaveAloneDialog"));
    EXPECT_TRUE(open.Offer()["open"].get<bool>());
    EXPECT_EQ(open.Offer()["countedSeconds"], 3600) << "an hour away, under the 7,200 s cap";
    EXPECT_EQ(open.Offer()["maxTime"], 7200);
    const double offered = open.Offer()["point"].get<double>();
    EXPECT_DOUBLE_EQ(offered, 3600 * open.Income());

    EXPECT_FALSE(claimed.DialogOpen("LeaveAloneDialog"));
    EXPECT_FALSE(claimed.Offer()["open"].get<bool>());
    EXPECT_NEAR(claimed.Points() - open.Points(), offered, 1e-9 * offered) << "paid exactly once for two taps";
}

TEST(OffersFlowTest, ARestartAnHourLaterOffersTheHourOnceAndTheServerKeepsTheClaim) {
    const E2E::Device claimedDevice = Fresh("restart-claimed");
    const E2E::Device openDevice = Fresh("restart-open");
    for (const E2E::Device* device : {&claimedDevice, &openDevice}) {
        const GameRun first = device->Play(Throws(), 1100); // quits at 00:00:18.3 of the virtual clock
        ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
        ASSERT_GT(first.Income(), 0);
    }
    const std::string later = "2026-01-01T01:00:19Z";
    const GameRun open = openDevice.Play("", 400, {.clock = later});
    const GameRun claimed = claimedDevice.Play(Click(300, Idle + "GetPointButton"), 400, {.clock = later});
    ASSERT_TRUE(open.DialogOpen("LeaveAloneDialog")) << open.result.output;
    const int counted = open.Offer()["countedSeconds"].get<int>();
    EXPECT_GE(counted, 3600);
    EXPECT_LE(counted, 3610) << "an hour and the boot's few seconds";
    const double offered = open.Offer()["point"].get<double>();
    EXPECT_GT(offered, 3600 * 0.9 * open.Income()) << "the income at the offer times the seconds";
    EXPECT_NEAR(claimed.Points() - open.Points(), offered, 1e-9 * offered);
    EXPECT_FALSE(claimed.DialogOpen("LeaveAloneDialog"));

    // The claim moved the server's stamp: the next start, half a minute on, offers nothing.
    const GameRun next = claimedDevice.Play("", 300, {.clock = "2026-01-01T01:00:42Z"});
    ASSERT_EQ(next.result.exitCode, 0) << next.result.output;
    EXPECT_FALSE(next.DialogOpen("LeaveAloneDialog"));
    EXPECT_GE(next.Points(), claimed.Points()) << "the claimed points were kept";
    EXPECT_LT(next.Points(), claimed.Points() + 10 * next.Income()) << "and not paid again";
}

TEST(OffersFlowTest, TheBoostIsFreeThenAVideoThenATicketHeldOnTheServer) {
    const std::string openBoost = "Canvas/Side/PointBoostButton";
    const std::string free =
        Throws() + Click(1100, openBoost) + Click(1110, Boost + "UseServisButtonParent/UseServisButton");
    const std::string video = free + Click(1200, openBoost) + Click(1210, Boost + "VideoCheckButtonParent/VideoButton");
    const std::string ticket =
        video + Click(1300, openBoost) + Click(1310, Boost + "VideoCheckButtonParent/UseTicketButton");

    const GameRun afterFree = Fresh("boost-free").Play(free + Click(1200, openBoost), 1205);
    ASSERT_EQ(afterFree.result.exitCode, 0) << afterFree.result.output;
    const float boostSeconds = afterFree.dump["offers"]["boostTime"].get<float>();
    EXPECT_GT(boostSeconds, 50.0f) << "the level-1 boost runs 60 s";
    EXPECT_EQ(afterFree.dump["offers"]["boostLastUseTime"], "01/01/2026 00:00:18");
    // At once again: no free use, the video group instead (a ticket is held, so the ticket button too).
    EXPECT_FALSE(afterFree.ButtonShown(Boost + "UseServisButtonParent/UseServisButton"));
    EXPECT_TRUE(afterFree.ButtonShown(Boost + "VideoCheckButtonParent/VideoButton"));
    EXPECT_TRUE(afterFree.ButtonShown(Boost + "VideoCheckButtonParent/UseTicketButton"));

    const GameRun afterVideo = Fresh("boost-video").Play(video, 1250);
    EXPECT_GT(afterVideo.dump["offers"]["boostTime"].get<float>(), 100.0f) << "the video's 60 s added";
    EXPECT_EQ(afterVideo.dump["counters"]["VideoTicket"], 1);
    EXPECT_EQ(afterVideo.dump["play"]["advertsWatched"]["rewarded"], 1);

    const E2E::Device ticketDevice = Fresh("boost-ticket");
    const GameRun afterTicket = ticketDevice.Play(ticket, 1350);
    EXPECT_GT(afterTicket.dump["offers"]["boostTime"].get<float>(), 150.0f);
    EXPECT_EQ(afterTicket.dump["counters"]["VideoTicket"], 0);
    const GameRun reload = ticketDevice.Play("", 200, {.clock = "2026-01-01T00:01:00Z"});
    EXPECT_EQ(reload.dump["counters"]["VideoTicket"], 0) << "the spent ticket is gone on the server";
}

TEST(OffersFlowTest, TheBoostDoublesAutomaticEarningsWhileItRuns) {
    const std::string boost = Throws() + Click(1100, "Canvas/Side/PointBoostButton") +
                              Click(1110, Boost + "UseServisButtonParent/UseServisButton");
    const int end = 1110 + 30 * 60; // 30 s of the 60 s boost
    const GameRun with = Fresh("double-with").Play(boost, end);
    const GameRun without = Fresh("double-without").Play(Throws() + Click(1100, "Canvas/Side/PointBoostButton"), end);
    ASSERT_GT(without.Income(), 0);
    const double extra = with.Points() - without.Points();
    const double payout = with.dump["cups"][0]["getPointValue"].get<double>();
    // Each payout in the 30 s doubled: the extra is the income of 30 s, give or take a payout at either end.
    EXPECT_NEAR(extra, 30 * without.Income(), 2 * payout);
}

} // namespace

/*
 * Checks the reward offered for time spent away. The first test hands IsGetCheck the current time
 * directly and reads the offer it works out from the stored close time. The claim tests go through
 * Away, which stores a close time, moves the device's and the server's clocks separately and opens
 * the offer. Claims finish asynchronously, so the tests call Settle after LeaveAloneGetPoint
 * before they read the wallet, the dialog or the stored close time.
 */
#include "progression/LeaveAloneManager.h"

#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "state/GameClock.h"
#include "state/Wallet.h"
#include "tests/play/OfferFixture.h"

namespace {

class LeaveAloneManagerTest : public PlayTest::PlayFixture {};

TEST_F(LeaveAloneManagerTest, AbsenceBelowAMinuteOffersNothingAndTheCapLimitsTheRest) {
    Engine::GameObject* o = Engine::GameObject::Create("LeaveAlone");
    auto* manager = o->AddComponent<LeaveAloneManager>();
    manager->leaveAloneDialog = Engine::GameObject::Create("LeaveAloneDialog");
    manager->leaveAloneDialog->SetActive(false);
    manager->rewardTimeImage = Engine::GameObject::Create("Gauge")->AddComponent<Engine::Image>();
    manager->LeaveAloneSet(3, 2);
    EXPECT_EQ(manager->leaveAloneMaxTime, 9300);
    Wallet::SecondGamePoint = 2;
    const Engine::DateTime closed(2026, 1, 1, 12, 0, 0);
    SaveData::SetApplicationCloseTime(closed.ToString());

    // One minute is the threshold: 59 s opens nothing, while 60 s opens the dialog and offers 60 *
    // 2 = 120. A full day is 86,400 s, cut to the cap of 9,300 s, so 9,300 * 2 = 18,600 is offered
    // and the gauge is full.
    manager->IsGetCheck(closed.AddSeconds(59));
    EXPECT_FALSE(manager->leaveAloneDialog->GetActiveSelf());
    manager->IsGetCheck(closed.AddSeconds(60));
    EXPECT_TRUE(manager->leaveAloneDialog->GetActiveSelf());
    EXPECT_DOUBLE_EQ(manager->getLeaveAlonePoint, 120);
    manager->IsGetCheck(closed.AddDays(1));
    EXPECT_DOUBLE_EQ(manager->getLeaveAlonePoint, 9300 * 2);
    EXPECT_FLOAT_EQ(manager->rewardTimeImage->GetFillAmount(), 1);

    SaveData::SetApplicationCloseTime("garbage"); // an unreadable stored time offers nothing
    // The previous check left 18,600 here and the dialog open, so the amount is zeroed first. A
    // value other than 0 afterwards could only come from the check below.
    manager->getLeaveAlonePoint = 0;
    manager->IsGetCheck(closed.AddDays(1));
    EXPECT_EQ(manager->getLeaveAlonePoint, 0);
}

// The claim against a real server whose clock runs apart from the device's.
class LeaveAloneClaimTest : public PlayTest::OfferFixture {
protected:
    // A scene started with income 'rate' whose player left 'deviceAway' seconds ago by the device's clock and
    // 'serverAway' by the server's.
    PlayTest::PlayScene Away(double rate, long long deviceAway, long long serverAway) {
        PlayTest::OwnCups(1, 1);
        auto s = BuildScene(1);
        // The frame runs before the income and balance are set, so nothing done at scene start can
        // replace them.
        Frames(1);
        Wallet::SecondGamePoint = rate;
        Wallet::GamePoint = 0;
        SaveData::SetApplicationCloseTime(Engine::DateTime(2026, 1, 1, 12, 0, 0).ToString());
        // The clock has to stand at the stored 12:00:00 before this step, otherwise the absence
        // would not equal 'deviceAway'. A negative value moves the device's clock back.
        Engine::Clock::Advance(Engine::TimeSpan::FromSeconds(static_cast<double>(deviceAway)));
        serverSeconds += serverAway;
        s.leaveAlone->IsGetCheck(GameClock::NowTime());
        return s;
    }
};

// Both taps come before Settle, so the second arrives while the first claim is still unanswered.
// One request and 3600 * 3 = 10,800 points show that it was dropped.
TEST_F(LeaveAloneClaimTest, TheClaimPaysOnceWithTheServersStampAndADoubleTapGrantsOnce) {
    auto s = Away(3, 3600, 3600);
    ASSERT_TRUE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
    EXPECT_DOUBLE_EQ(s.leaveAlone->getLeaveAlonePoint, 3600 * 3);
    s.leaveAlone->LeaveAloneGetPoint();
    s.leaveAlone->LeaveAloneGetPoint();
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 3600 * 3);
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_FALSE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
    // The stored close time moves on from 12:00:00 by the 3,600 s away. That is why the later
    // IsGetCheck, at the same moment, finds no absence left to offer.
    EXPECT_EQ(SaveData::ApplicationCloseTime(), "01/01/2026 13:00:00");
    s.leaveAlone->LeaveAloneGetPoint(); // closed: nothing more
    s.leaveAlone->IsGetCheck(GameClock::NowTime());
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 3600 * 3);
    EXPECT_FALSE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
}

struct ClockCase {
    // Becomes part of the test's name. GoogleTest accepts only ASCII letters, digits and
    // underscores there, and needs each name to be unique within the suite.
    const char* name;
    long long deviceAway, serverAway;
    double paid; // at 2 points a second
};

class LeaveAloneClockTest : public LeaveAloneClaimTest, public ::testing::WithParamInterface<ClockCase> {};

// The claim counts the shorter of the two absences. A day against 600 s pays 600 * 2 = 1,200, and
// 30 s by the server is under the minute and pays 0. A server absence of 86,400 s still pays 7,200
// * 2 = 14,400, from the device's absence, which is also the cap in this scene.
TEST_P(LeaveAloneClockTest, ADeviceClockAheadOfTheServerIsPaidOnlyForTheServersAbsence) {
    const ClockCase c = GetParam();
    auto s = Away(2, c.deviceAway, c.serverAway);
    s.leaveAlone->LeaveAloneGetPoint();
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, c.paid);
    // The offer closes even when the server's clock leaves nothing to pay.
    EXPECT_FALSE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Clocks, LeaveAloneClockTest,
                         ::testing::Values(ClockCase{"DeviceADayAheadOfTenMinutes", 86400, 600, 1200},
                                           ClockCase{"ServerUnderAMinute", 86400, 30, 0},
                                           ClockCase{"ServerFurtherThanTheDevice", 7200, 86400, 14400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaveAloneClaimTest, AClockSetBackOffersNothing) {
    // The device now reads 11:00:00, an hour before the stored close time, so the absence is
    // negative.
    auto s = Away(2, -3600, 0);
    EXPECT_FALSE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
    EXPECT_FALSE(s.leaveAlone->IsOfferOpen());
}

TEST_F(LeaveAloneClaimTest, ARefusedClaimPaysNothingAndLeavesTheOfferOpen) {
    auto s = Away(1, 600, 600);
    // Changed after Away, so the offer is already open and the refusal concerns the claim alone.
    SaveData::SetGenerateId(""); // the server answers 403 to an unknown account
    s.leaveAlone->LeaveAloneGetPoint();
    Settle();
    EXPECT_EQ(Wallet::GamePoint, 0);
    EXPECT_TRUE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
    EXPECT_TRUE(failureDialog->GetActiveSelf());
}

// Game points are the device's: with no server to answer, the offer (bounded by the device's absence and the cap)
// is paid on the device, once, and the device's time closes that absence.
class LeaveAloneUnansweredTest : public LeaveAloneClaimTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        // The flag sits on the shared Application instance and would otherwise carry over into
        // later tests.
        Engine::Application::Instance().SetForcedNotReachable(false);
        LeaveAloneClaimTest::TearDown();
    }
};

TEST_P(LeaveAloneUnansweredTest, AnUnansweredClaimIsPaidOnTheDeviceOnce) {
    auto s = Away(2, 9000, 9000); // past the 7,200 s cap
    if (GetParam())
        Engine::Application::Instance().SetForcedNotReachable(true); // --offline
    else
        UseServer("http://127.0.0.1:9");
    s.leaveAlone->LeaveAloneGetPoint();
    s.leaveAlone->LeaveAloneGetPoint();
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 7200 * 2) << "the cap, at the income";
    EXPECT_FALSE(s.leaveAlone->leaveAloneDialog->GetActiveSelf());
    EXPECT_FALSE(failureDialog->GetActiveSelf());
    // With no server stamp to store, the device's own time is written, which leaves the check
    // below no absence to offer.
    EXPECT_EQ(SaveData::ApplicationCloseTime(), GameClock::NowTime().ToString());
    EXPECT_EQ(SaveData::IsApplicationCloseSend(), 0) << "the stop time still has to reach the server";
    s.leaveAlone->IsGetCheck(GameClock::NowTime()); // the same absence is not offered again
    s.leaveAlone->LeaveAloneGetPoint();
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 7200 * 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveAloneUnansweredTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Offline" : "UnreachableServer"); });

TEST_F(LeaveAloneClaimTest, AReturnNarrowsTheOfferToTheServersClock) {
    auto s = Away(1, 86400, 0);
    EXPECT_TRUE(s.leaveAlone->leaveAloneDialog->GetActiveSelf()) << "the device clock alone says a day";
    serverSeconds += 900;
    // Forget starts the check without waiting for it, so Settle has to run before the result is
    // read. The offer then shrinks from the device's day to the server's 900 s, and the points are
    // worked out again at 1 a second.
    s.leaveAlone->ServerCheck().Forget();
    Settle();
    EXPECT_EQ(s.leaveAlone->CountedSeconds(), 900);
    EXPECT_DOUBLE_EQ(s.leaveAlone->getLeaveAlonePoint, 900);
}

} // namespace

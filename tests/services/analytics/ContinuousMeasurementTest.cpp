/*
 * Checks two unrelated parts: a measurement that logs a named event when a start falls within a
 * window of hours after the first one, and the parser of the install referrer string. The
 * measurement runs on a virtual clock and is judged by what AnalyticsSdk recorded. Its first start
 * is kept in the key-value store, so separate objects share it.
 */
#include "services/analytics/ContinuousMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/storage/KeyValueStore.h"
#include "services/analytics/AnalyticsSdk.h"
#include "services/analytics/InstallReferrerManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Engine::DateTime;

int Logged() {
    const auto& r = AnalyticsSdk::Recorded();
    return static_cast<int>(std::count(r.begin(), r.end(), "event:Login_8_24"));
}

// An engine for the event hits the logged events send.
class ContinuousMeasurementTest : public TestSupport::EngineFixture {};

TEST_F(ContinuousMeasurementTest, LogsOnceForAStartInsideTheWindowOnly) {
    struct Case {
        double hoursLater;
        // The second number is the window's length, not its end: 8 + 24 = 32, so 9 and 32 hours
        // log while 7.9 and 40 do not. The end itself still counts.
        int logged;
    } cases[] = {{0, 0}, {7.9, 0}, {9, 1}, {32, 1}, {40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursLater);
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        AnalyticsSdk::ResetForTests();
        Engine::Clock::UseVirtualClock(DateTime(2026, 1, 1));
        ContinuousMeasurement(8, 24, "Login_8_24").Measure(); // the first start
        EXPECT_EQ(Logged(), 0);
        EXPECT_EQ(ContinuousMeasurement(8, 24, "Login_8_24").FirstTime(), DateTime(2026, 1, 1));
        Engine::Clock::Advance(Engine::TimeSpan::FromHours(c.hoursLater));
        ContinuousMeasurement(8, 24, "Login_8_24").Measure();
        // A new object repeats the measurement, so the count stays at 1 only if the fact of having
        // logged outlives the object.
        ContinuousMeasurement(8, 24, "Login_8_24").Measure();
        EXPECT_EQ(Logged(), c.logged);
    }
    Engine::KeyValueStore::Instance().DeleteAll();
}

TEST(InstallReferrerManagerTest, ParsesTheReferrerAndBothUnixTimes) {
    using Lumo4::InstallReferrer::InstallReferrerManager;
    const auto d = InstallReferrerManager::Parse("utm_source=x,1600000000,1600000100");
    EXPECT_EQ(d.referrer, "utm_source=x");
    EXPECT_EQ(d.click_datetime.ToIso8601(), "2020-09-13T12:26:40Z");
    EXPECT_EQ((d.install_begin_datetime - d.click_datetime).TotalSeconds(), 100);
    const auto bad = InstallReferrerManager::Parse("r,soon,1600000000");
    EXPECT_EQ(bad.click_datetime, DateTime::FromUnixSeconds(0)) << "a piece that is not a number counts as 0";
    EXPECT_FALSE(InstallReferrerManager::Parse("").referrer);
    // A wrong number of pieces throws, unlike an unreadable time, which is tolerated; an empty
    // string gives no referrer.
    EXPECT_THROW(InstallReferrerManager::Parse("only,two"), std::runtime_error);
}

} // namespace

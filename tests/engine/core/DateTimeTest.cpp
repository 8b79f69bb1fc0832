/*
 * Checks date-times as tick counts from the start of year 1, their text forms, the arithmetic
 * between them and spans, and the clock that hands them out. Input that names no real moment gives
 * the zero date-time from the constructor and an empty optional from the parsers.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

using namespace Engine;

namespace {

TEST(DateTimeTest, ZeroIsYearOneAndTicksKeepTheirDotNetMeaning) {
    const DateTime zero;
    EXPECT_EQ(zero.Year(), 1);
    EXPECT_EQ(zero.Month(), 1);
    EXPECT_EQ(zero.Day(), 1);
    EXPECT_EQ(zero.ToString(), "01/01/0001 00:00:00");
    // 2026-01-01T00:00:00Z: the Unix epoch's ticks plus 20,454 days.
    EXPECT_EQ(DateTime(2026, 1, 1).Ticks(), 639'028'224'000'000'000LL);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(2024, 2, 29, 23, 59, 59).ToString(), "02/29/2024 23:59:59");
    EXPECT_EQ(DateTime(2023, 2, 29).Ticks(), 0) << "an invalid date is the zero date-time";
}

TEST(DateTimeTest, TextRoundTripsAndBadTextIsReportedNotThrown) {
    const DateTime t(2026, 12, 23, 7, 5, 9);
    ASSERT_TRUE(DateTime::TryParse(t.ToString()).has_value());
    EXPECT_EQ(*DateTime::TryParse(t.ToString()), t);
    // Month comes first, and single digits are accepted on input though output pads them to two.
    EXPECT_EQ(DateTime::TryParse("1/2/2026 3:04:05")->ToString(), "01/02/2026 03:04:05");
    // Besides ranges, the parser insists on a day the month really has, slashes, a time part and
    // nothing after it.
    for (const char* bad :
         {"", "garbage", "13/01/2026 00:00:00", "02/30/2026 00:00:00", "01/01/2026 24:00:00", "01/01/2026 00:60:00",
          "01/01/2026", "01/01/2026 00:00:00 extra", "01-01-2026 00:00:00", "01/01/0000 00:00:00"}) {
        EXPECT_FALSE(DateTime::TryParse(bad).has_value()) << bad;
    }
    EXPECT_EQ(DateTime::TryParseIso8601("2026-01-01T00:00:00Z")->Ticks(), DateTime(2026, 1, 1).Ticks());
    EXPECT_FALSE(DateTime::TryParseIso8601("2026-01-01T00:00").has_value());
}

TEST(DateTimeTest, SpansAndArithmetic) {
    const DateTime a(2026, 1, 1, 0, 0, 0);
    const DateTime b = a.AddHours(9).AddSeconds(30);
    const TimeSpan d = b - a;
    EXPECT_DOUBLE_EQ(d.TotalSeconds(), 9 * 3600 + 30);
    EXPECT_EQ(d.Hours(), 9);
    EXPECT_EQ(d.Seconds(), 30);
    EXPECT_EQ((a - b).Hours(), -9) << "components of a negative span are negative";
    // 100000 s is one whole day of 86400 s with 13600 s left over.
    EXPECT_EQ(TimeSpan::FromSeconds(100000).Days(), 1);
    EXPECT_EQ(TimeSpan::FromSeconds(-90).ToString(), "-00:01:30");
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue()) << "saturates instead of overflowing";
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    EXPECT_EQ(a.AddDays(31).Month(), 2);
}

TEST(ClockTest, VirtualClockMovesOnlyWhenTold) {
    // The second argument is the local offset, so Now runs nine hours ahead of UtcNow.
    Clock::UseVirtualClock(DateTime(2026, 1, 1), TimeSpan(9, 0, 0));
    EXPECT_EQ(Clock::UtcNow(), DateTime(2026, 1, 1));
    EXPECT_EQ(Clock::Now(), DateTime(2026, 1, 1, 9, 0, 0));
    Clock::Advance(TimeSpan::FromHours(9));
    EXPECT_EQ(Clock::UtcNow(), DateTime(2026, 1, 1, 9, 0, 0));
    // The clock is set for the whole process, so the system clock has to come back before other
    // tests run.
    Clock::UseSystemClock();
    EXPECT_GT(Clock::UtcNow().Year(), 2020);
}

} // namespace

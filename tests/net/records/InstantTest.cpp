/*
 * Checks Instant, a point in time convertible between Unix seconds with nanoseconds, 100 ns ticks
 * counted from year one, and ISO text, with its range limits.
 */
#include "net/records/Instant.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using TosswayWebAPI::ServerShared::Instant;

TEST(InstantTest, TicksCountFromYearOne) {
    EXPECT_EQ(Instant().ToTicks(), 0);
    EXPECT_TRUE(Instant().IsZero());
    EXPECT_EQ(Instant::FromUnix(0).ToTicks(), 621355968000000000LL);                     // DateTime(1970, 1, 1).Ticks
    // 1767225600 s is 17672256000000000 ticks after the epoch's 621355968000000000, and 123456789
    // ns adds 1234567 whole ticks, dropping 89 ns.
    EXPECT_EQ(Instant::FromUnix(1767225600, 123456789).ToTicks(), 639028224001234567LL); // below 100 ns is cut
    EXPECT_EQ(Instant::FromTicks(639028224001234567LL), Instant::FromUnix(1767225600, 123456700));
    EXPECT_EQ(Instant::FromTicks(3155378975999999999LL).ToIsoString(), "9999-12-31T23:59:59.999999900Z");
}

TEST(InstantTest, IsoTextOnBothSidesOfTheEpoch) {
    EXPECT_EQ(Instant().ToIsoString(), "0001-01-01T00:00:00Z");
    // Rounding toward zero would put this second in 1970; the day must be rounded down.
    EXPECT_EQ(Instant::FromUnix(-1).ToIsoString(), "1969-12-31T23:59:59Z");
    EXPECT_EQ(Instant::FromUnix(951782400).ToIsoString(), "2000-02-29T00:00:00Z");
    // A non-zero fraction is written with nine digits, a zero one not at all.
    EXPECT_EQ(Instant::FromUnix(1767225600, 5).ToIsoString(), "2026-01-01T00:00:00.000000005Z");
}

TEST(InstantTest, RejectsValuesOutsideTheDateTimeRange) {
    EXPECT_THROW(Instant::FromUnix(Instant::kMinSeconds - 1), std::out_of_range);
    EXPECT_THROW(Instant::FromUnix(Instant::kMaxSeconds + 1), std::out_of_range);
    EXPECT_THROW(Instant::FromUnix(0, 1000000000u), std::out_of_range);
    EXPECT_THROW(Instant::FromTicks(-1), std::out_of_range);
    // One tick past the last valid one.
    EXPECT_THROW(Instant::FromTicks(3155378976000000000LL), std::out_of_range);
    EXPECT_NO_THROW(Instant::FromUnix(Instant::kMaxSeconds, 999999999u));
}

} // namespace

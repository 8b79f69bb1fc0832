/*
 * Converts instants between Unix seconds, .NET ticks and ISO text. Both factories check the range
 * first and throw, so the arithmetic in the other methods can rely on in-range values.
 */
#include "net/records/Instant.h"

#include <cstdio>
#include <stdexcept>

namespace TosswayWebAPI::ServerShared {

namespace {

// Days since 1970-01-01 to a proleptic Gregorian civil date (H. Hinnant's algorithm).
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves the origin to 0000-03-01, so the leap day ends each counted year. Day 0 becomes
    // 719468: era 4, day 135080 of the era, year 369 of the era, day 306 of the year, which is
    // 1970-01-01.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the previous March, so they need
    // one year more.
    y += m <= 2;
}

} // namespace

Instant Instant::FromUnix(int64_t seconds, uint32_t nanoseconds) {
    if (!InRange(seconds, nanoseconds)) {
        throw std::out_of_range("instant outside 0001-01-01..9999-12-31 or nanoseconds >= 1e9");
    }
    return Instant(seconds, nanoseconds);
}

Instant Instant::FromTicks(int64_t ticks) {
    if (ticks < 0 || ticks > (kMaxSeconds - kMinSeconds + 1) * kTicksPerSecond - 1) {
        throw std::out_of_range("ticks outside the DateTime range");
    }
    // The remainder is at most 9999999 ticks, or 999999900 ns, so it stays below one second.
    return Instant(ticks / kTicksPerSecond + kMinSeconds, static_cast<uint32_t>(ticks % kTicksPerSecond) * 100u);
}

int64_t Instant::ToTicks() const { return (seconds_ - kMinSeconds) * kTicksPerSecond + nanoseconds_ / 100u; }

std::string Instant::ToIsoString() const {
    // Rounds towards the past, where plain division would round towards zero: second -1 gives day
    // -1 and second 86399, that is 23:59:59.
    const int64_t days = (seconds_ >= 0 ? seconds_ : seconds_ - 86399) / 86400;
    const int64_t secondOfDay = seconds_ - days * 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char buffer[80];
    const int hh = static_cast<int>(secondOfDay / 3600), mm = static_cast<int>(secondOfDay / 60 % 60),
              ss = static_cast<int>(secondOfDay % 60);
    if (nanoseconds_ == 0) {
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m, d, hh,
                      mm, ss);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02d.%09uZ", static_cast<long long>(y), m, d,
                      hh, mm, ss, nanoseconds_);
    }
    return buffer;
}

} // namespace TosswayWebAPI::ServerShared

/*
 * Converts between tick counts, calendar dates and text. Dates pass through a day number counted
 * from 0001-01-01: DaysFromCivil builds it and CivilFromDays takes it apart again, while the time
 * of day is plain division of the ticks. The numeric constructor turns bad fields into year 1
 * without a word, so both parsers run ValidDate first and report nullopt instead. Sums that leave
 * the date range are held at its ends.
 */
#include "engine/core/DateTime.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Engine {
namespace {

// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March to July have 153 days, and the pattern of month lengths repeats every five months. For
    // 15 January the month index is 10: (153 * 10 + 2) / 5 = 306, plus 14 gives day 320 counted
    // from 1 March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 = days from 0001-01-01 to 1970-01-01; the algorithm above counts from 1970-01-01 minus 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(std::int64_t days) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters only on the final day
    // of a 400-year era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = static_cast<int>(yoe) + static_cast<int>(era * 400);
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March = 0, so 10 and 11 are January and February of the next calendar
    // year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; ValidDate tests the month before it calls this.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int mo, int d, int h, int mi, int s) {
    return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

// Reads 'minDigits'..'maxDigits' decimal digits at text[pos]; advances pos.
bool ReadNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& out) {
    int value = 0, n = 0;
    // Surplus digits stay in the text, so in "123/" a two-digit field reads 12 and the following
    // Expect fails on the 3. Signs are not accepted.
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    if (n < minDigits) return false;
    out = value;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    // NaN would slip past both range tests below, and casting it to an integer is undefined.
    if (std::isnan(seconds)) return TimeSpan();
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    constexpr double maxTicks = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // As a double the maximum rounds up to 2^63, which no longer fits in 64 bits, so equality has
    // to saturate too.
    if (ticks >= maxTicks) return TimeSpan(std::numeric_limits<std::int64_t>::max());
    // One above the minimum, so that the result can still be negated, as DateTime's operator-
    // does.
    if (ticks <= -maxTicks) return TimeSpan(std::numeric_limits<std::int64_t>::min() + 1);
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

std::string TimeSpan::ToString() const {
    std::int64_t t = ticks_;
    const bool negative = t < 0;
    // Work on the magnitude in unsigned arithmetic so the most negative span cannot overflow.
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(t) : static_cast<std::uint64_t>(t);
    const std::uint64_t days = m / TicksPerDay;
    const unsigned h = static_cast<unsigned>((m / TicksPerHour) % 24);
    const unsigned mi = static_cast<unsigned>((m / TicksPerMinute) % 60);
    const unsigned s = static_cast<unsigned>((m / TicksPerSecond) % 60);
    const unsigned frac = static_cast<unsigned>(m % TicksPerSecond);
    char buf[64];
    int n = 0;
    if (negative) buf[n++] = '-';
    // The day part appears only when it is not zero, and so does the fraction below: -90061.5 s
    // gives "-1.01:01:01.5000000".
    if (days) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(buf + n, sizeof buf - n, "%02u:%02u:%02u", h, mi, s);
    if (frac) std::snprintf(buf + n, sizeof buf - n, ".%07u", frac);
    return buf;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    // Leaves ticks_ at its initial 0, which is year 1.
    if (!ValidDate(year, month, day, hour, minute, second)) return;
    ticks_ = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
}

std::int64_t DateTime::SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // Only a sum that overflows 64 bits is settled here; one that merely leaves the date range is
    // clamped by the DateTime constructor in Add.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? MaxTicks : 0;
    return r;
}

DateTime DateTime::FromUnixSeconds(double seconds) { return DateTime(UnixEpochTicks).AddSeconds(seconds); }

double DateTime::ToUnixSeconds() const {
    // Dates before 1970 give negative seconds.
    return static_cast<double>(ticks_ - UnixEpochTicks) / TimeSpan::TicksPerSecond;
}

int DateTime::Year() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).day; }

std::string DateTime::ToString() const {
    // Converts the day number once for all three fields, where Year(), Month() and Day() would
    // each repeat it. Fractions of a second are not written, so reading the text back gives the
    // whole second.
    const Civil c = CivilFromDays(ticks_ / TimeSpan::TicksPerDay);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, Hour(), Minute(), Second());
    return buf;
}

std::string DateTime::ToIso8601() const {
    const Civil c = CivilFromDays(ticks_ / TimeSpan::TicksPerDay);
    char buf[32];
    // The Z is added without a conversion, so the value must already be UTC.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, Hour(), Minute(),
                  Second());
    return buf;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    std::size_t pos = 0;
    int mo, d, y, h, mi, s;
    // The chain stops at the first mismatch, so the fields are used only when all were read.
    // "1/2/2026 3:04:05" is 2 January; the last test refuses trailing text.
    if (!ReadNumber(text, pos, 1, 2, mo) || !Expect(text, pos, '/') || !ReadNumber(text, pos, 1, 2, d) ||
        !Expect(text, pos, '/') || !ReadNumber(text, pos, 4, 4, y) || !Expect(text, pos, ' ') ||
        !ReadNumber(text, pos, 1, 2, h) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, mi) ||
        !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, s) || pos != text.size())
        return std::nullopt;
    if (!ValidDate(y, mo, d, h, mi, s)) return std::nullopt;
    return DateTime(y, mo, d, h, mi, s);
}

std::optional<DateTime> DateTime::TryParseIso8601(std::string_view text) {
    std::size_t pos = 0;
    // The time starts at zero because a bare date is accepted and means midnight.
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!ReadNumber(text, pos, 4, 4, y) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, 2, mo) ||
        !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, 2, d))
        return std::nullopt;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
        ++pos;
        if (!ReadNumber(text, pos, 2, 2, h) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, mi) ||
            !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, s))
            return std::nullopt;
        if (pos < text.size() && text[pos] == 'Z') ++pos;
        // Refuses fractions and offsets such as "+02:00". A missing Z changes nothing in the
        // result.
        if (pos != text.size()) return std::nullopt;
    }
    if (!ValidDate(y, mo, d, h, mi, s)) return std::nullopt;
    return DateTime(y, mo, d, h, mi, s);
}

} // namespace Engine

#pragma once
// Date-times and durations with the meaning the game's .NET heritage gives them: ticks of 100 ns, date-times
// counted from 0001-01-01 00:00:00 (the zero date-time is year 1, never the Unix epoch). Date-time text uses one
// fixed culture's general pattern "MM/dd/yyyy HH:mm:ss", written and read by the same code here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

    static TimeSpan FromSeconds(double seconds); // rounded to the nearest tick; saturates at the range ends
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600.0); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400.0); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
    // Components truncate toward zero, so a negative span has negative components.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    std::string ToString() const; // "[-][d.]hh:mm:ss[.fffffff]"

private:
    std::int64_t ticks_ = 0;
};

class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL; // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

    constexpr DateTime() = default; // 0001-01-01 00:00:00, .NET's default(DateTime)
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(Clamp(ticks)) {}
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0); // out-of-range: year 1

    static constexpr DateTime FromTicks(std::int64_t ticks) { return DateTime(ticks); }
    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime FromUnixSeconds(double seconds);
    double ToUnixSeconds() const;

    constexpr std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    int DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); } // 0 = Sunday
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }

    // Arithmetic saturates at MinValue/MaxValue instead of throwing.
    DateTime Add(TimeSpan span) const { return DateTime(SaturatingAdd(ticks_, span.Ticks())); }
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    constexpr auto operator<=>(const DateTime&) const = default;

    std::string ToString() const;  // "MM/dd/yyyy HH:mm:ss"
    std::string ToIso8601() const; // "yyyy-MM-ddTHH:mm:ssZ" (the runner's dump and flags)
    // Reads the text ToString() writes (1- or 2-digit month, day and hour are accepted too). A text that is
    // not a valid date-time gives nullopt; it never throws.
    static std::optional<DateTime> TryParse(std::string_view text);
    // "2026-01-01T00:00:00Z", "2026-01-01T00:00:00", "2026-01-01 00:00:00" or "2026-01-01".
    static std::optional<DateTime> TryParseIso8601(std::string_view text);

private:
    static constexpr std::int64_t Clamp(std::int64_t t) { return t < 0 ? 0 : (t > MaxTicks ? MaxTicks : t); }
    static std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);
    std::int64_t ticks_ = 0;
};

} // namespace Engine

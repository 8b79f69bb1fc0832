#pragma once

#include <cstdint>
#include <string>

namespace TosswayWebAPI::ServerShared {

// A UTC instant as the wire carries it: seconds and nanoseconds since 1970-01-01T00:00:00Z.
// The default value is the zero date-time 0001-01-01T00:00:00, which a missing member decodes to.
// Every value lies in 0001-01-01T00:00:00 .. 9999-12-31T23:59:59.999999999, the range of the client's
// DateTime, so the conversion to ticks never overflows.
class Instant {
public:
    static constexpr int64_t kMinSeconds = -62135596800; // 0001-01-01T00:00:00Z
    static constexpr int64_t kMaxSeconds = 253402300799; // 9999-12-31T23:59:59Z
    static constexpr int64_t kTicksPerSecond = 10000000; // a .NET tick is 100 ns
    static constexpr int64_t kUnixEpochTicks = -kMinSeconds * kTicksPerSecond;

    constexpr Instant() = default;

    // Throws std::out_of_range when the value lies outside the range above or nanoseconds >= 1e9.
    static Instant FromUnix(int64_t seconds, uint32_t nanoseconds = 0);
    // .NET ticks: 100 ns units since 0001-01-01T00:00:00 (DateTime.Ticks). Throws std::out_of_range.
    static Instant FromTicks(int64_t ticks);
    static constexpr bool InRange(int64_t seconds, uint32_t nanoseconds) {
        return seconds >= kMinSeconds && seconds <= kMaxSeconds && nanoseconds < 1000000000u;
    }

    constexpr int64_t UnixSeconds() const { return seconds_; }
    constexpr uint32_t Nanoseconds() const { return nanoseconds_; }
    int64_t ToTicks() const; // truncates below 100 ns
    bool IsZero() const { return seconds_ == kMinSeconds && nanoseconds_ == 0; }
    std::string ToIsoString() const; // "2026-01-01T00:00:00Z", with 9 fraction digits when nanoseconds != 0

    constexpr auto operator<=>(const Instant&) const = default;

private:
    constexpr Instant(int64_t seconds, uint32_t nanoseconds) : seconds_(seconds), nanoseconds_(nanoseconds) {}

    int64_t seconds_ = kMinSeconds;
    uint32_t nanoseconds_ = 0;
};

} // namespace TosswayWebAPI::ServerShared

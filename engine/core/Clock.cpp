/*
 * Answers time queries from either the system clock or a virtual one, chosen by a single flag. The
 * virtual clock stands still until Advance moves it, and it keeps wall time and uptime as separate
 * tick counts. All of this state is atomic, so other threads may read while one thread advances.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace Engine {
namespace {

std::atomic<bool> virtualClock{false};
std::atomic<std::int64_t> virtualTicks{0};
std::atomic<std::int64_t> localOffsetTicks{0};
std::atomic<std::int64_t> virtualUptimeTicks{0};

std::int64_t SystemUtcTicks() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

std::int64_t SystemLocalOffsetTicks() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC, daylight saving included: two hours east gives 7200 s,
    // or 72,000,000,000 ticks.
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

} // namespace

DateTime Clock::UtcNow() { return DateTime(virtualClock ? virtualTicks.load() : SystemUtcTicks()); }

TimeSpan Clock::Uptime() {
    if (virtualClock) return TimeSpan(virtualUptimeTicks.load());
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return TimeSpan(static_cast<std::int64_t>(t.tv_sec) * TimeSpan::TicksPerSecond + t.tv_nsec / 100);
}

DateTime Clock::Now() {
    if (virtualClock) return DateTime(virtualTicks.load() + localOffsetTicks.load());
    return DateTime(SystemUtcTicks() + SystemLocalOffsetTicks());
}

void Clock::UseSystemClock() { virtualClock = false; }

void Clock::UseVirtualClock(DateTime utcStart, TimeSpan localOffset) {
    virtualTicks = utcStart.Ticks();
    localOffsetTicks = localOffset.Ticks();
    // Set last, so a thread that sees the flag turn on also sees the new start and offset. Uptime
    // is not reset here.
    virtualClock = true;
}

bool Clock::IsVirtual() { return virtualClock; }

void Clock::Advance(TimeSpan span) {
    if (!virtualClock) return;
    virtualTicks += span.Ticks();
    // A negative span sets the wall clock back, but uptime must not decrease.
    if (span.Ticks() > 0) virtualUptimeTicks += span.Ticks();
}

// Call it after UseVirtualClock, which overwrites the offset.
void Clock::SetLocalOffset(TimeSpan offset) { localOffsetTicks = offset.Ticks(); }

TimeSpan Clock::LocalOffset() { return TimeSpan(virtualClock ? localOffsetTicks.load() : SystemLocalOffsetTicks()); }

} // namespace Engine

#pragma once
// The device clock: local and UTC wall time. Desktop runs read the system clock; headless runs and tests use a
// virtual clock that starts at a given instant, moves with the frames and can be moved forward ("a start nine
// hours later"). The embedded game server reads the same clock from its own threads, so reads are atomic.
#include "engine/core/DateTime.h"

namespace Engine {

class Clock {
public:
    static DateTime UtcNow();
    static DateTime Now(); // local time: UTC plus the local offset
    // Device time elapsed since an arbitrary origin, as a phone counts it: monotonic (setting the wall clock
    // does not move it) and counting the time the device slept or the game spent in the background. The system
    // clock reads CLOCK_BOOTTIME; the virtual clock moves it with Advance, i.e. with the frames and the
    // script's `advance`.
    static TimeSpan Uptime();

    static void UseSystemClock(); // local offset from the system time zone
    static void UseVirtualClock(DateTime utcStart, TimeSpan localOffset = TimeSpan());
    static bool IsVirtual();
    static void Advance(TimeSpan span);          // virtual clock only; ignored on the system clock
    static void SetLocalOffset(TimeSpan offset); // virtual clock's local offset
    static TimeSpan LocalOffset();
};

} // namespace Engine

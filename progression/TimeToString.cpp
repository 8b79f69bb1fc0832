/*
 * Turns seconds into display text: clock forms built by integer division, and an elapsed-time form
 * that picks the largest unit that fits and words it through a replaceable text source. The float
 * and date forms first narrow their value to an int, then share the int forms. The text source is
 * the only state kept between calls.
 */
#include "progression/TimeToString.h"

#include "engine/core/NumberFormat.h"

#include <climits>
#include <cmath>

namespace {

TimeToString::TextSource& textSource() {
    static TimeToString::TextSource source;
    return source;
}

} // namespace

int TimeToString::Truncate(float value) {
    // NaN goes first: its comparisons are all false, so it would reach the cast, which is
    // undefined for it. The upper bound is 2^31 because a float cannot hold INT_MAX; the next
    // float below, 2147483520, fits an int.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

std::string TimeToString::GetTimeString(int second, bool countDown) {
    long long t = second; // +1 must not overflow at INT_MAX
    if (countDown) ++t;
    long long h = 0;
    // 3661 gives h = 1 and leaves 61, hence "01:01:01". Hours are not split into days, so 90000
    // has h = 25.
    if (t >= 3600) {
        h = t / 3600;
        t %= 3600;
    }
    long long m = 0;
    long long s = t;
    if (t >= 60) {
        m = t / 60;
        s = t % 60;
    }
    return Engine::Format::Int(h, "00") + ":" + Engine::Format::Int(m, "00") + ":" + Engine::Format::Int(s, "00");
}

std::string TimeToString::GetTimeString(float second, bool countDown) {
    return GetTimeString(Truncate(second), countDown);
}

std::string TimeToString::GetMinutesString(int checkTime) {
    long long t = static_cast<long long>(checkTime) + 1;
    long long m = 0;
    long long s = t;
    if (t >= 60) {
        m = t / 60;
        s = t % 60;
    }
    return Engine::Format::Int(m, "00") + ":" + Engine::Format::Int(s, "00");
}

std::string TimeToString::GetMinutesString(float checkTime) { return GetMinutesString(Truncate(checkTime)); }

std::string TimeToString::GetMinutesOnlyString(int checkTime) {
    long long t = static_cast<long long>(checkTime) + 1;
    return t >= 60 ? Engine::Format::Int(t / 60) : "0";
}

std::string TimeToString::GetMinutesOnlyString(float checkTime) { return GetMinutesOnlyString(Truncate(checkTime)); }

std::string TimeToString::GetDifferenceTime(int second) {
    int n;
    const char* key;
    // The remainder is dropped, not rounded: 7199 is 1 with key "272".
    if (second >= 86400) {
        n = second / 86400;
        key = "271";
    } else if (second >= 3600) {
        n = second / 3600;
        key = "272";
    } else if (second >= 60) {
        n = second / 60;
        key = "273";
    } else {
        n = second / 60;
        key = "274";
    }
    const auto& source = textSource();
    if (!source) return Engine::Format::Int(n);
    return Engine::Format::String(source(key), n);
}

std::string TimeToString::GetDifferenceTime(float second) { return GetDifferenceTime(Truncate(second)); }

std::string TimeToString::GetDifferenceTime(Engine::DateTime checkTime, Engine::DateTime nowTime) {
    double seconds = (nowTime - checkTime).TotalSeconds();
    // Clamped while still a double, since casting a value outside the int range is undefined.
    int whole = seconds >= 2147483647.0 ? INT_MAX : seconds <= -2147483648.0 ? INT_MIN : static_cast<int>(seconds);
    return GetDifferenceTime(whole);
}

void TimeToString::SetTextSource(TextSource source) { textSource() = std::move(source); }

#pragma once
// Seconds as clock and count-down texts. Every float form truncates toward zero and calls the int form
// (values beyond the int range saturate, NaN counts as 0).
#include "engine/core/DateTime.h"

#include <functional>
#include <string>
#include <string_view>

class TimeToString {
public:
    static std::string GetTimeString(int second, bool countDown); // "HH:MM:SS"; +1 s when countDown
    static std::string GetTimeString(float second, bool countDown);
    static std::string GetMinutesString(int checkTime); // "MM:SS" of checkTime + 1
    static std::string GetMinutesString(float checkTime);
    static std::string GetMinutesOnlyString(int checkTime); // whole minutes of checkTime + 1
    static std::string GetMinutesOnlyString(float checkTime);
    // Whole days, hours or minutes in the words of localization keys "271" to "274" ({0} is the count).
    static std::string GetDifferenceTime(int second);
    static std::string GetDifferenceTime(float second);
    static std::string GetDifferenceTime(Engine::DateTime checkTime, Engine::DateTime nowTime);

    // Where the localized texts come from (the localization table, once it is loaded). Until one is set the
    // count is shown alone.
    using TextSource = std::function<std::string(std::string_view key)>;
    static void SetTextSource(TextSource source);

private:
    static int Truncate(float value);
};

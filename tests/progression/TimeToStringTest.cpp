/*
 * Checks the time texts: clock forms, minute forms and the largest-unit difference form, for
 * whole, fractional and extreme seconds. The forms are static functions that can be called in any
 * order, but the text source behind the difference form is shared state, so the test that sets it
 * also clears it.
 */
#include "progression/TimeToString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// 3909 s is 1 h, 5 min and 9 s. A count-down adds one second first: INT_MAX + 1 is 2147483648 s,
// or 596523:14:08, so the sum must not be made in a 32-bit int.
TEST(TimeToStringTest, ClockTexts) {
    struct Case {
        int second;
        bool countDown;
        const char* expected;
    };
    const Case cases[] = {
        {0, false, "00:00:00"},    {59, true, "00:01:00"},       {3599, false, "00:59:59"},
        {3909, false, "01:05:09"}, {360000, false, "100:00:00"}, {INT_MAX, true, "596523:14:08"},
        {-5, false, "00:00:-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeToString::GetTimeString(c.second, c.countDown), c.expected) << c.second;
}

// NaN counts as 0, and 1E20 is held at INT_MAX. The minute forms cut first and then add a second:
// 58.99 gives 58, then 59.
TEST(TimeToStringTest, FloatFormsTruncateTowardZero) {
    EXPECT_EQ(TimeToString::GetTimeString(59.9f, false), "00:00:59");
    EXPECT_EQ(TimeToString::GetTimeString(-0.9f, false), "00:00:00");
    EXPECT_EQ(TimeToString::GetTimeString(std::nanf(""), false), "00:00:00");
    EXPECT_EQ(TimeToString::GetTimeString(1E20f, false), TimeToString::GetTimeString(INT_MAX, false));
    EXPECT_EQ(TimeToString::GetMinutesString(58.99f), "00:59");
    EXPECT_EQ(TimeToString::GetMinutesOnlyString(119.5f), "2");
}

TEST(TimeToStringTest, MinuteTextsCountTheCurrentSecond) {
    EXPECT_EQ(TimeToString::GetMinutesString(59), "01:00");
    EXPECT_EQ(TimeToString::GetMinutesString(0), "00:01");
    EXPECT_EQ(TimeToString::GetMinutesString(6000), "100:01");
    EXPECT_EQ(TimeToString::GetMinutesOnlyString(58), "0");
    EXPECT_EQ(TimeToString::GetMinutesOnlyString(59), "1");
    EXPECT_EQ(TimeToString::GetMinutesOnlyString(119), "2");
}

TEST(TimeToStringTest, DifferenceTimeUsesTheLocalizedUnit) {
    // Echoes the key, so each expected text shows which unit was picked: 271 for days, 272 for
    // hours, 273 for minutes, 274 below one minute and for negative values.
    TimeToString::SetTextSource([](std::string_view key) { return std::string(key) + ":{0}"; });
    struct Case {
        int second;
        const char* expected;
    };
    const Case cases[] = {{86400, "271:1"}, {86399, "272:23"}, {3600, "272:1"}, {3599, "273:59"},
                          {60, "273:1"},    {59, "274:0"},     {-120, "274:-2"}};
    for (const auto& c : cases) EXPECT_EQ(TimeToString::GetDifferenceTime(c.second), c.expected) << c.second;

    const Engine::DateTime check(2026, 1, 1, 0, 0, 0);
    EXPECT_EQ(TimeToString::GetDifferenceTime(check, check.AddSeconds(2 * 86400 + 5)), "271:2");
    EXPECT_EQ(TimeToString::GetDifferenceTime(check, check.AddSeconds(119.9)), "273:1");
    TimeToString::SetTextSource({});
    // With no text source, only the number is left: 7200 s is 2 hours.
    EXPECT_EQ(TimeToString::GetDifferenceTime(7200), "2");
}

} // namespace

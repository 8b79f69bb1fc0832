/*
 * Checks how large amounts become short texts with a letter suffix, and the suffix table behind
 * them. Each level stands for a factor of 1000, so the two functions must agree on the numbering.
 */
#include "presentation/DoubleExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Amounts up to 1000 are cut to whole numbers, while larger ones are scaled and rounded to two
// decimals without trailing zeros: 12345 is 12.345 and gives 12.35A. Rounding may carry into the
// next level: 999999 is 999.999A, hence 1B.
TEST(DoubleExtensionsTest, ReadableStrings) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {-5.0, "0"},
        {0.0, "0"},
        {0.99, "0"},
        {999.99, "999"},
        {1000.0, "1000"}, // suffixes start strictly above 1000
        {1000.4, "1A"},
        {1234.5, "1.23A"},
        {12345.0, "12.35A"},
        {99999.0, "100A"}, // 99.999 rounds up to 100, not to 1B
        {999999.0, "1B"},
        {1500000.0, "1.5B"},
        {123456789.0, "123.46B"},
        {1E15, "1E"},
        {2.5E78, "2.5Z"},
        {1E81, "1AA"},
        {1.79E308, "179CX"},
        {std::numeric_limits<double>::max(), "179.77CX"},
    };
    for (const auto& c : cases) EXPECT_EQ(DoubleExtensions::ToReadableString(c.value), c.expected) << c.value;
}

TEST(DoubleExtensionsTest, NonFiniteAmountsHaveADefinedText) {
    EXPECT_EQ(DoubleExtensions::ToReadableString(std::nan("")), "0");
    EXPECT_EQ(DoubleExtensions::ToReadableString(std::numeric_limits<double>::infinity()), "∞");
    EXPECT_EQ(DoubleExtensions::ToReadableString(-std::numeric_limits<double>::infinity()), "0");
}

// The count is 1 empty unit + 26 single letters + 26 * 26 pairs = 703, so 702 is the last valid
// level; levels outside the table give an empty text.
TEST(DoubleExtensionsTest, UnitTable) {
    EXPECT_EQ(DoubleExtensions::UnitStringCount(), 703);
    struct Case {
        int level;
        const char* unit;
    };
    const Case cases[] = {{0, ""},    {1, "A"},    {26, "Z"},   {27, "AA"}, {52, "AZ"}, {53, "BA"},
                          {79, "CA"}, {102, "CX"}, {702, "ZZ"}, {703, ""},  {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(DoubleExtensions::GetUnitStringList(c.level), c.unit) << c.level;
}

} // namespace

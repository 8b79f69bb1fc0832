/*
 * Holds the number formatter to .NET's text, mostly through tables of value, format and expected
 * string. Double, Float and Int cover custom, standard and general formats, and String fills
 * composite texts by handing each item to them. The precision cut comes first and the format's own
 * rounding second: 15 digits for a double, 7 for a float, none for an integer. A format that
 * cannot be used still yields text and logs one error.
 */
#include "engine/core/NumberFormat.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Engine::Format::Double;
using Engine::Format::Float;
using Engine::Format::Int;

// One table row; an empty format asks for the general form.
struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

// The two rounding steps matter for 1.005: its binary value lies slightly below, but 15 digits
// make it 1.00500000000000, and half away from zero then gives 1.01. Rounding the binary value
// directly would give 1.
TEST(NumberFormatTest, DoubleCustomFormats) {
    // A comma after the last digit placeholder divides by 1000, so 1234567 becomes 1234.567 and
    // prints as 1,235. Sections are positive, negative and zero, and the choice looks at the
    // rounded result: 0.001 under "0.0" is zero and takes the third. In exponents the zeros set a
    // minimum width, and a plus sign appears only if the format has one.
    const DoubleCase cases[] = {
        // the stored point text
        {1234.5, "0.00000000E000", "1.23450000E003"},
        {9.999999995E5, "0.00000000E000", "1.00000000E006"}, // carry through every digit into the exponent
        {0.0, "0.00000000E000", "0.00000000E000"},
        {-1234.5, "0.00000000E000", "-1.23450000E003"},
        {1.79E308, "0.00000000E000", "1.79000000E308"},
        {1E-5, "0.00000000E000", "1.00000000E-005"},
        {1.0, "0.000000E000", "1.000000E000"},
        {100.0, "0.000000E000", "1.000000E002"},
        // the readable-text mantissa
        {12345.678, "0.0000E000", "1.2346E004"},
        {99999.0, "0.0000E000", "9.9999E004"},
        {999999.0, "0.0000E000", "1.0000E006"},
        {12345.0, "0.0E+00", "1.2E+04"},
        {0.00012, "0.0E0", "1.2E-4"},
        // '#' drops leading and trailing zeros, down to an empty integer part
        {0.5, "###.##", ".5"},
        {0.0, "###.##", ""},
        {0.001, "#.##", ""},
        {0.05, "#.##", ".05"},
        {-0.5, "#.##", "-.5"},
        {123.456, "###.##", "123.46"},
        {100.0, "###.##", "100"},
        {1234.5, "###.##", "1234.5"}, // more digits than placeholders all go to the first one
        // rounding half away from zero, after the 15-digit step
        {1.005, "#.##", "1.01"},
        {0.125, "0.00", "0.13"},
        {2.5, "00", "03"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {-0.001, "0.00", "0.00"}, // rounds to zero: no sign
        {5.0, "00", "05"},
        {123.0, "00", "123"},
        // groups, scaling, percent, literals, sections
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {1234567.0, "#,##0,", "1,235"},
        {0.1234, "0.0%", "12.3%"},
        {5.0, "'#'0", "#5"},
        {5.0, "\\#0", "#5"},
        {5.0, "x0\"ab\"", "x5ab"},
        {-5.0, "0;(0)", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {0.001, "0.0;-0.0;zero", "zero"},
        {5.0, "0;;", "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Double(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// Seven digits are kept before the format applies, which hides the binary tail of 0.1f. Passing
// the same float as a double exposes it.
TEST(NumberFormatTest, FloatCustomFormatsSeeSevenDigits) {
    EXPECT_EQ(Float(0.1f, "0.00000000"), "0.10000000"); // binary 0.100000001490116...
    EXPECT_EQ(Float(99.999f, "###.##"), "100");
    EXPECT_EQ(Float(9.9999f * 10.0f, "###.##"), "100");
    EXPECT_EQ(Float(1.5f, "###.##"), "1.5");
    EXPECT_EQ(Float(1.23449f, "#.##"), "1.23");
    EXPECT_EQ(Double(0.1f, "0.00000000000000"), "0.10000000149012"); // the same float as a double keeps 15
}

// Scientific form starts when the exponent reaches the precision or falls below -4. So 1E15
// switches at 15 digits, 1234.5678 switches under G3 because its exponent is 3, and 0.0001 stays
// plain while 0.00001 does not. G17 asks for more than the default 15 digits and shows the binary
// remainder.
TEST(NumberFormatTest, GeneralFormat) {
    const DoubleCase doubles[] = {
        {0.0, "", "0"},
        {-0.0, "", "0"},
        {0.1, "", "0.1"},
        {0.1 + 0.2, "", "0.3"},
        {1.0 / 3.0, "", "0.333333333333333"},
        {100.0, "", "100"},
        {-1.5, "", "-1.5"},
        {123456789012345.0, "", "123456789012345"},
        {1234567890123456.0, "", "1.23456789012346E+15"},
        {1E15, "", "1E+15"},
        {1.79E308, "", "1.79E+308"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1234.5678, "G", "1234.5678"},
        {1234.5678, "G3", "1.23E+03"},
        {0.1, "G17", "0.10000000000000001"},
    };
    for (const auto& c : doubles) EXPECT_EQ(Double(c.value, c.format), c.expected) << c.value << " " << c.format;

    EXPECT_EQ(Float(0.1f), "0.1");
    EXPECT_EQ(Float(1.1f), "1.1");
    EXPECT_EQ(Float(1234567.0f), "1234567");
    // Eight digits do not fit into seven, so this one is rounded and goes scientific, while
    // 1234567 above still prints in full.
    EXPECT_EQ(Float(16777216.0f), "1.677722E+07");
    EXPECT_EQ(Float(1E7f), "1E+07");
    EXPECT_EQ(Float(3.4028235E38f), "3.402823E+38");
    EXPECT_EQ(Float(2.0f), "2");
}

// Without a number, F gives two decimals and E gives six. E writes at least three exponent digits,
// where the general form writes two. P multiplies by 100 and puts a space before the sign.
TEST(NumberFormatTest, StandardFormats) {
    EXPECT_EQ(Double(1234.5678, "F2"), "1234.57");
    EXPECT_EQ(Double(1234.5678, "F"), "1234.57");
    EXPECT_EQ(Double(2.5, "F0"), "3");
    EXPECT_EQ(Double(-0.001, "F2"), "0.00");
    EXPECT_EQ(Double(1234567.5, "N0"), "1,234,568");
    EXPECT_EQ(Double(-1234.5, "N1"), "-1,234.5");
    EXPECT_EQ(Double(1234.5678, "E"), "1.234568E+003");
    EXPECT_EQ(Double(0.00012, "e2"), "1.20e-004");
    EXPECT_EQ(Double(0.1234, "P1"), "12.3 %");
    EXPECT_EQ(Int(5, "D3"), "005");
    // The width counts digits only; the minus comes on top.
    EXPECT_EQ(Int(-5, "D3"), "-005");
    EXPECT_EQ(Int(1234567, "N0"), "1,234,567");
}

TEST(NumberFormatTest, IntegersKeepEveryDigit) {
    EXPECT_EQ(Int(0, "00"), "00");
    EXPECT_EQ(Int(100, "00"), "100");
    EXPECT_EQ(Int(-7, "00"), "-07");
    EXPECT_EQ(Int(0), "0");
    // The minimum has no positive counterpart in 64 bits, so negating it as a signed value would
    // overflow.
    EXPECT_EQ(Int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Int(1234567890123456789, "0"), "1234567890123456789"); // no 15-digit limit
    // 1250 is 1.25E003, and the half is rounded away from zero to 1.3.
    EXPECT_EQ(Int(1250, "0.0E000"), "1.3E003");
}

TEST(NumberFormatTest, NonFiniteValuesAndBadFormats) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Double(std::nan(""), "0.00000000E000"), "NaN");
    EXPECT_EQ(Double(inf, "###.##"), "Infinity");
    EXPECT_EQ(Double(-inf), "-Infinity");
    EXPECT_EQ(Float(std::numeric_limits<float>::quiet_NaN(), "###.##"), "NaN");

    Engine::LogCapture log;
    // An unusable specifier falls back to the general form instead of giving empty text.
    EXPECT_EQ(Double(1.5, "D2"), "1.5"); // D has no meaning for a double
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST(NumberFormatTest, CompositeFormats) {
    using Engine::Format::String;
    EXPECT_EQ(String("{0} / {1}", 3, 10), "3 / 10");
    EXPECT_EQ(String("× {0:#.##}", 1.5), "× 1.5");
    EXPECT_EQ(String("{0:00}:{1:00}:{2:00}", 1, 5, 9), "01:05:09");
    // A positive width aligns right and a negative one left, both padding to five characters.
    EXPECT_EQ(String("[{0,5}|{0,-5}]", 42), "[   42|42   ]");
    // Doubled braces stand for literal ones: an escaped opening brace, the item, then an escaped
    // closing brace.
    EXPECT_EQ(String("{{{0}}}", 1), "{1}");
    EXPECT_EQ(String("{0}{1}{0}", "a", std::string("b")), "aba");
    EXPECT_EQ(String("{0}", 0.1f), "0.1"); // a float argument formats as a float
    EXPECT_EQ(String("{0}", 0.1), "0.1");
    EXPECT_EQ(String("{0}", true), "True");
    EXPECT_EQ(String("残り{0}日", 3), "残り3日");
}

// Only argument 0 exists, so {1} is as faulty as an unclosed item, a name for an index, a lone
// closing brace or a width that is no number. Each leaves the text as written.
TEST(NumberFormatTest, MalformedCompositeIsCopiedAndLogged) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"a{1}b", "a{1}b"}, // no such argument
        {"a{0", "a{0"},     {"a{x}", "a{x}"}, {"a}b", "a}b"}, {"{0,x}", "{0,x}"},
    };
    for (const auto& c : cases) {
        // A fresh capture per row, so the count of one belongs to this format alone.
        Engine::LogCapture log;
        EXPECT_EQ(Engine::Format::String(c.format, 7), c.expected) << c.format;
        EXPECT_EQ(log.errors().size(), 1u) << c.format;
    }
}

} // namespace

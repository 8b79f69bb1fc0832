#pragma once
// Number text in the .NET manner the game's formats are written in: invariant culture ('.' decimal point,
// ',' group separator, groups of three), rounding half away from zero.
//
// How a number becomes text:
//   1. The value is turned into decimal digits: a double keeps 15 significant digits, a float 7 (the nearest
//      decimal of the binary value), an integer all of its digits.
//   2. Those digits are rounded, half away from zero, to what the format shows. The double rounding is
//      deliberate: 1.005 (binary 1.00499999...) is 1.00500000000000 after step 1 and "1.01" in "0.00".
//
// Formats:
//   empty or "G"      general: 15 significant digits for a double, 7 for a float; fixed notation unless the
//                     exponent is below -5 or reaches the precision, then "1.5E+15" (sign, two digits at least)
//   "Gn" "Fn" "Nn" "En" "Dn" "Pn"
//                     the standard formats (F and N default to 2 decimals, E to 6 with "E+000", P to 2 with " %");
//                     D is for integers only
//   anything else     a custom format: '0' digit or zero, '#' digit or nothing, '.' decimal point, ',' groups
//                     (or, just before the point, divides by 1000), '%' times 100, "E0" "E+0" "E-0" exponent with
//                     as many digits as zeros (a sign only when negative unless '+'), '\' escapes, '...' and
//                     "..." literal text, ';' separates the positive;negative;zero sections; any other character
//                     is copied. "0.00000000E000" of 1234.5 is "1.23450000E003"; "###.##" of 0.5 is ".5" and of
//                     0 is "" (an empty integer part, as .NET gives it).
// NaN gives "NaN", infinities "Infinity" and "-Infinity", whatever the format.
// A format string that is not valid (a standard letter the value type has no meaning for, "D2" of a double)
// writes one error log line and falls back to the general format.
//
// Composite formats, as String.Format: "{index[,alignment][:format]}", "{{" and "}}" for braces. A negative
// alignment pads on the right. A placeholder that is malformed or names a missing argument is copied as it
// stands and one error log line is written; the call never throws.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Engine::Format {

std::string Double(double value, std::string_view format = {});    // value.ToString(format) of a double
std::string Float(float value, std::string_view format = {});      // value.ToString(format) of a float
std::string Int(std::int64_t value, std::string_view format = {}); // value.ToString(format) of an integer

// One argument of a composite format; keeps the value's own type, since a float and a double format differently.
class Arg {
public:
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Arg(T v) : value_(static_cast<std::int64_t>(v)) {}
    Arg(double v) : value_(v) {}
    Arg(float v) : value_(v) {}
    Arg(bool v) : value_(std::string(v ? "True" : "False")) {}
    Arg(const char* v) : value_(std::string(v ? v : "")) {}
    Arg(std::string_view v) : value_(std::string(v)) {}
    Arg(const std::string& v) : value_(v) {}

    std::string ToString(std::string_view format) const;

private:
    std::variant<std::int64_t, double, float, std::string> value_;
};

std::string Composite(std::string_view format, std::initializer_list<Arg> args);

template <class... A>
std::string String(std::string_view format, const A&... args) { // String.Format(format, args...)
    return Composite(format, {Arg(args)...});
}

} // namespace Engine::Format

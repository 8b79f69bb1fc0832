/*
 * Turns numbers into text by way of a decimal digit string, so that rounding and layout work on
 * digits and not on binary values. Each value first becomes a Number, FormatNumber then picks the
 * general, standard or custom layout, and RoundNumber cuts the digits to what that layout shows
 * before they are written. Composite scans a format string with placeholders and sends each
 * argument through the same path by Arg::ToString. Number is passed by value into the formatters,
 * so each may rescale and round its own copy. Errors are logged and answered with fallback text.
 */
#include "engine/core/NumberFormat.h"

#include "engine/base/Log.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace Engine::Format {
namespace {

constexpr int DoublePrecision = 15;
// A float holds about seven reliable decimal digits. With the double's 15, 0.1f would print as
// 0.100000001490116.
constexpr int FloatPrecision = 7;
constexpr int MaxDigits = 40; // a 17-digit double or a 19-digit integer, with room for a rounding carry

// A number as decimal digits: value = 0.d1d2d3... * 10^scale. No trailing zeros; count 0 means zero.
struct Number {
    // The extra element holds the terminating zero when all MaxDigits places are in use.
    char digits[MaxDigits + 1] = {};
    int count = 0;
    int scale = 0;
    // Can stay true when the digits are zero, for -0.0 or after a small negative value is rounded
    // away. Writers therefore test count as well before they put out a minus sign.
    bool negative = false;
    bool integer = false; // from an integer type (no digit limit, no NaN)
    int defaultPrecision = DoublePrecision;

    // Restores the form the other functions rely on. Only the digits shrink, not the scale, so
    // 1200 is kept as "12" with scale 4; zero always gets scale 0.
    void TrimZeros() {
        while (count > 0 && digits[count - 1] == '0') --count;
        if (count == 0) scale = 0;
        digits[count] = 0;
    }
};

template <class F>
Number FromFloating(F value, int precision) {
    // Scientific notation gives exactly `precision` significant digits whatever the magnitude, so
    // precision must be at least 1. 1234.5 becomes digits "12345" with scale 4, that is 0.12345 *
    // 10^4.
    Number n;
    n.negative = std::signbit(value);
    if (value == 0) return n;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    // "d.ddddde+XX" or "de+XX" for a precision of 1
    const char* p = buf;
    const char* end = res.ptr;
    while (p < end && *p != 'e') {
        if (*p != '.' && n.count < MaxDigits) n.digits[n.count++] = *p;
        ++p;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so '+' is stepped over and '-' is left in
    // place.
    if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    // The text has one digit before the point while Number has none, hence the shift by one.
    n.scale = exponent + 1;
    n.TrimZeros();
    return n;
}

Number FromInt(std::int64_t value) {
    Number n;
    n.integer = true;
    n.negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude doesn't
    // fit the signed type.
    std::uint64_t magnitude = n.negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    auto res = std::to_chars(n.digits, n.digits + MaxDigits, magnitude);
    n.count = static_cast<int>(res.ptr - n.digits);
    if (magnitude == 0) n.count = 0;
    // The scale must be taken before TrimZeros, which would otherwise lose the magnitude of values
    // such as 1200.
    n.scale = n.count;
    n.TrimZeros();
    return n;
}

// Keeps pos significant digits, rounding half away from zero on the decimal digits.
void RoundNumber(Number& n, int pos) {
    // pos may lie beyond the digits, which leaves the value as it is, or be negative, which gives
    // zero. At pos 0 the first digit still decides: 0.5 without decimals has digits "5" and scale
    // 0, and becomes "1" with scale 1.
    int i = 0;
    while (i < pos && i < n.count) ++i;
    if (i == pos && i < n.count && n.digits[i] >= '5') {
        while (i > 0 && n.digits[i - 1] == '9') --i;
        if (i > 0) {
            ++n.digits[i - 1];
        } else {
            // All kept digits were nines, or none were kept, so the carry makes a new leading
            // digit: 999.96 to one decimal goes from "99996" with scale 3 to "1" with scale 4,
            // which is 1000.
            ++n.scale;
            n.digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && n.digits[i - 1] == '0') --i;
    }
    n.count = i;
    if (i == 0) n.scale = 0;
    n.digits[i] = 0;
}

// Indexes outside the stored digits read as zero. This supplies the trimmed trailing zeros and,
// for negative indexes, the zeros between the point and the first digit.
char DigitAt(const Number& n, int index) { return index >= 0 && index < n.count ? n.digits[index] : '0'; }

void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool positiveSign) {
    out += letter;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else if (positiveSign) {
        out += '+';
    }
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, exponent);
    for (int pad = minDigits - static_cast<int>(res.ptr - buf); pad > 0; --pad) out += '0';
    out.append(buf, res.ptr);
}

// The integer part (at least one digit) and `decimals` decimals of a number already rounded to them.
void AppendFixed(std::string& out, const Number& n, int decimals, bool groups) {
    if (n.scale <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < n.scale; ++i) {
            out += DigitAt(n, i);
            // Digits still to come before the point; a comma follows when they form whole groups
            // of three, so 1234567 gets one after the 1 and one after the 4.
            int left = n.scale - 1 - i;
            if (groups && left > 0 && left % 3 == 0) out += ',';
        }
    }
    if (decimals > 0) {
        out += '.';
        // With a negative scale the index starts below zero: 0.05 has digits "5" and scale -1, so
        // two decimals read indexes -1 and 0 and give "05".
        for (int i = 0; i < decimals; ++i) out += DigitAt(n, n.scale + i);
    }
}

// Index of section `section` (0 positive, 1 negative, 2 zero); an absent or empty section gives section 0.
std::size_t FindSection(std::string_view format, int section) {
    // The result is the offset just past the section's semicolon: section 1 of "0;(0)" starts at
    // 2. Quoted and escaped characters are skipped so that a semicolon inside them doesn't split
    // the format.
    if (section == 0) return 0;
    std::size_t src = 0;
    while (src < format.size()) {
        char ch = format[src++];
        if (ch == '\'' || ch == '"') {
            while (src < format.size() && format[src++] != ch) {}
        } else if (ch == '\\') {
            if (src < format.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            if (src < format.size() && format[src] != ';') return src;
            break;
        }
    }
    return 0;
}

// Works in two passes over the chosen section. The first counts placeholders and finds scaling,
// grouping and exponent, which fix how far to round; the second writes the text and feeds digits
// into the placeholders.
std::string FormatCustom(Number number, std::string_view format) {
    const std::size_t len = format.size();
    std::size_t section = FindSection(format, number.count == 0 ? 2 : (number.negative ? 1 : 0));
    int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust;
    bool scientific, thousandSeps;
    // Runs a second time only when rounding turns the number into zero and the zero section is a
    // different one. -0.4 in "0;(0)" starts in the negative section, rounds to zero, and is laid
    // out again by the first section as "0".
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scaleAdjust = 0;
        scientific = false;
        thousandSeps = false;
        int thousandPos = -1;
        int thousandCount = 0;
        std::size_t src = section;
        char ch;
        while (src < len && (ch = format[src++]) != ';') {
            switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                if (firstDigit == INT_MAX) firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case ',':
                // Commas count only after a digit placeholder and before the point. A run of
                // adjacent ones is counted in thousandCount; a comma at a new position shows that
                // the earlier run was for grouping, and starts a new run.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < len && format[src++] != ch) {}
                break;
            case '\\':
                if (src < len) ++src;
                break;
            case 'E':
            case 'e':
                if ((src < len && format[src] == '0') ||
                    (src + 1 < len && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                    // Steps over the exponent's zeros so that they aren't counted as digit
                    // placeholders.
                    while (++src < len && format[src] == '0') {}
                    scientific = true;
                }
                break;
            default:
                break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // A run right before the point divides by 1000 per comma, any other means grouping.
            // "#,##0," does both: 1234567 is scaled to 1234.567, rounded and written as "1,235".
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (number.count != 0) {
            // Scaling has to come before rounding, since the format's decimals apply to the scaled
            // value: 0.1234 in "0.0%" becomes 12.34 and then "12.3%".
            number.scale += scaleAdjust;
            RoundNumber(number, scientific ? digitCount : number.scale + digitCount - decimalPos);
            if (number.count == 0) {
                std::size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            number.scale = 0;
        }
        break;
    }

    // From here both are positions relative to the point: firstDigit is how many integer places
    // must be filled, lastDigit is minus the number of forced decimals. "#,##0.00" gives 1 and -2.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the place about to be written, counting down to 1 for the units and to 0 and
        // below for decimals. adjust is how many more integer digits the number has than the
        // format has integer placeholders; when negative, that many placeholders come before the
        // first digit.
        digPos = number.scale > decimalPos ? number.scale : decimalPos;
        adjust = number.scale - decimalPos;
    }
    const bool groups = thousandSeps && !scientific;

    std::string out;
    out.reserve(len + 16);
    // Only the first section gets an automatic sign; the others spell out their own.
    if (number.negative && section == 0 && number.count != 0) out += '-';

    int dig = 0;
    bool decimalWritten = false;
    auto next = [&]() -> char { return dig < number.count ? number.digits[dig++] : 0; };
    auto group = [&]() {
        // Called before digPos is lowered, so digPos - 1 is the number of integer places still to
        // follow.
        if (groups && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
    };
    std::size_t src = section;
    char ch;
    while (src < len && (ch = format[src++]) != ';') {
        switch (ch) {
        case '#':
        case '0': {
            char c;
            if (adjust < 0) {
                ++adjust;
                // No digit reaches this place yet. A zero is written only from the first '0'
                // placeholder on, so 5 gives "005" in "000" but "05" in "#00".
                c = digPos <= firstDigit ? '0' : 0;
            } else {
                // 1234 in "00" starts with adjust 2: the first placeholder writes 1 and 2 here and
                // then its own 3, and the second writes 4.
                while (adjust > 0) { // digits that have no placeholder of their own go to the first one
                    char d = next();
                    out += d ? d : '0';
                    group();
                    --digPos;
                    --adjust;
                }
                c = next();
                // The digits have run out. Zeros go on through the integer part and the forced
                // decimals, which also restores trimmed zeros, as in 1200 stored as "12".
                if (!c) c = digPos > lastDigit ? '0' : 0;
            }
            if (c) {
                out += c;
                group();
            }
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten) break;
            // The point appears only if a decimal will follow it: either one is forced, or digits
            // are left and the format has places for them. So 5 in "0.##" is "5".
            if (lastDigit < 0 || (decimalPos < digitCount && dig < number.count)) {
                out += '.';
                decimalWritten = true;
            }
            break;
        case ',':
            break;
        case '\'':
        case '"':
            while (src < len && format[src] != ch) out += format[src++];
            if (src < len) ++src;
            break;
        case '\\':
            if (src < len) out += format[src++];
            break;
        case 'E':
        case 'e': {
            if (!scientific) {
                out += ch;
                break;
            }
            bool positiveSign = false;
            int minDigits = 0;
            // A zero right after the letter is counted here because the loop below moves on before
            // it looks; after a sign that same move lands on the first zero.
            if (src < len && format[src] == '0') {
                ++minDigits;
            } else if (src + 1 < len && format[src] == '+' && format[src + 1] == '0') {
                positiveSign = true;
            } else if (src + 1 < len && format[src] == '-' && format[src + 1] == '0') {
            } else {
                out += ch;
                break;
            }
            while (++src < len && format[src] == '0') ++minDigits;
            if (minDigits > 10) minDigits = 10;
            // Rounding kept one digit per placeholder, with decimalPos of them before the point,
            // so the exponent makes up the rest: 1234.5 with one integer placeholder has scale 4
            // and exponent 3.
            AppendExponent(out, number.count == 0 ? 0 : number.scale - decimalPos, ch, minDigits, positiveSign);
            // The exponent is written once; a later E in the section is copied as text.
            scientific = false;
            break;
        }
        default:
            out += ch;
            break;
        }
    }
    return out;
}

std::string FormatGeneral(Number n, int precision) {
    RoundNumber(n, precision);
    std::string out;
    // Returning before the sign is written keeps -0.0 from becoming "-0".
    if (n.count == 0) return "0";
    if (n.negative) out += '-';
    const int exponent = n.scale - 1;
    // 0.0001 has exponent -4 and stays fixed, while 0.00001 becomes "1E-05". At the upper end,
    // with precision 15, 1e15 is the first power of ten to switch to "1E+15".
    if (exponent > -5 && exponent < precision) {
        if (n.scale <= 0) {
            out += "0.";
            for (int i = n.scale; i < 0; ++i) out += '0';
            out.append(n.digits, n.count);
        } else {
            for (int i = 0; i < n.scale; ++i) out += DigitAt(n, i);
            if (n.count > n.scale) {
                out += '.';
                out.append(n.digits + n.scale, n.count - n.scale);
            }
        }
        return out;
    }
    out += n.digits[0];
    if (n.count > 1) {
        out += '.';
        out.append(n.digits + 1, n.count - 1);
    }
    AppendExponent(out, exponent, 'E', 2, true);
    return out;
}

// Accepts one ASCII letter with at most two digits; precision is -1 when there are none, so that
// "F" and "F0" stay distinct. Longer strings such as "F100" are treated as custom formats.
bool IsStandard(std::string_view format, char& letter, int& precision) {
    if (format.empty() || format.size() > 3) return false;
    char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (std::size_t i = 1; i < format.size(); ++i) {
            if (format[i] < '0' || format[i] > '9') return false;
            precision = precision * 10 + (format[i] - '0');
        }
    }
    letter = c;
    return true;
}

// Numbers from integers are exact; floating ones were converted with `convertedDigits` significant digits.
std::string FormatNumber(Number n, std::string_view format, auto reconvert) {
    char letter;
    int precision;
    // For integers the precision is set above any possible digit count, so nothing is rounded and
    // the exponent form can't be reached.
    if (format.empty()) return FormatGeneral(n, n.integer ? MaxDigits : n.defaultPrecision);
    if (!IsStandard(format, letter, precision)) return FormatCustom(n, format);

    std::string out;
    switch (letter) {
    case 'G':
    case 'g': {
        if (n.integer) return FormatGeneral(n, precision > 0 ? precision : MaxDigits);
        if (precision <= 0) return FormatGeneral(n, n.defaultPrecision);
        // More digits than the type's default are converted afresh rather than padded.
        if (precision > n.defaultPrecision) n = reconvert(precision);
        std::string s = FormatGeneral(n, precision);
        if (letter == 'g')
            for (char& ch : s)
                if (ch == 'E') ch = 'e';
        return s;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
        int decimals = precision < 0 ? 2 : precision;
        // scale counts the integer digits, so the sum is the number of significant digits to keep.
        // It is taken before rounding; a carry then raises n.scale itself, and 0.995 with two
        // decimals becomes "1.00".
        RoundNumber(n, n.scale + decimals);
        if (n.negative && n.count != 0) out += '-';
        AppendFixed(out, n, decimals, letter == 'N' || letter == 'n');
        return out;
    }
    case 'E':
    case 'e': {
        int decimals = precision < 0 ? 6 : precision;
        RoundNumber(n, decimals + 1);
        if (n.negative && n.count != 0) out += '-';
        out += n.count ? n.digits[0] : '0';
        if (decimals > 0) {
            out += '.';
            for (int i = 1; i <= decimals; ++i) out += DigitAt(n, i);
        }
        AppendExponent(out, n.count == 0 ? 0 : n.scale - 1, letter, 3, true);
        return out;
    }
    case 'P':
    case 'p': {
        int decimals = precision < 0 ? 2 : precision;
        // Shifting by two places multiplies by 100 exactly, and it comes first so that the
        // decimals belong to the percentage: 0.12345 gives "12.35 %". Zero keeps scale 0.
        if (n.count != 0) n.scale += 2;
        RoundNumber(n, n.scale + decimals);
        if (n.negative && n.count != 0) out += '-';
        AppendFixed(out, n, decimals, true);
        out += " %";
        return out;
    }
    case 'D':
    case 'd':
        if (n.integer) {
            if (n.negative && n.count != 0) out += '-';
            // Zero has no stored digits but still needs one place. The padding follows the sign
            // and counts digits only, so -5 in "D3" is "-005".
            int width = n.count == 0 ? 1 : n.scale;
            for (int pad = precision - width; pad > 0; --pad) out += '0';
            for (int i = 0; i < width; ++i) out += DigitAt(n, i);
            return out;
        }
        break;
    default:
        break;
    }
    Log::Error("数値の書式が不正です: \"" + std::string(format) + "\"");
    return FormatGeneral(n, n.integer ? MaxDigits : n.defaultPrecision);
}

template <class F>
std::string FormatFloating(F value, std::string_view format, int defaultPrecision) {
    // These must be caught first: the digit loop in FromFloating would otherwise copy the letters
    // of "inf" or "nan" as digits.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    Number n = FromFloating(value, defaultPrecision);
    n.defaultPrecision = defaultPrecision;
    return FormatNumber(n, format, [&](int precision) {
        // Goes back to the original value because digits beyond the default precision are already
        // lost in n. The limit keeps the result within the digit buffer.
        Number m = FromFloating(value, precision > MaxDigits ? MaxDigits : precision);
        m.defaultPrecision = defaultPrecision;
        return m;
    });
}

} // namespace

std::string Double(double value, std::string_view format) { return FormatFloating(value, format, DoublePrecision); }

std::string Float(float value, std::string_view format) { return FormatFloating(value, format, FloatPrecision); }

std::string Int(std::int64_t value, std::string_view format) {
    // The callback only completes the call: integers return from the 'G' case before it is used,
    // since they hold all their digits from the start.
    return FormatNumber(FromInt(value), format, [&](int) { return FromInt(value); });
}

// Text and bool arguments are stored as strings and ignore the format.
std::string Arg::ToString(std::string_view format) const {
    if (auto* i = std::get_if<std::int64_t>(&value_)) return Int(*i, format);
    if (auto* d = std::get_if<double>(&value_)) return Double(*d, format);
    if (auto* f = std::get_if<float>(&value_)) return Float(*f, format);
    return std::get<std::string>(value_);
}

// A single pass from left to right. Argument text goes straight to the output and isn't scanned
// again, so braces inside an argument are copied as they are.
std::string Composite(std::string_view format, std::initializer_list<Arg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    const std::size_t len = format.size();
    std::size_t i = 0;
    bool reported = false;
    // Copies the faulty stretch as it stands, and logs only the first fault in a call however many
    // follow.
    auto bad = [&](std::size_t from, std::size_t to) {
        out.append(format.substr(from, to - from));
        if (!reported) {
            Log::Error("書式文字列が不正です: \"" + std::string(format) + "\"");
            reported = true;
        }
    };
    while (i < len) {
        char ch = format[i];
        if (ch == '}') {
            if (i + 1 < len && format[i + 1] == '}') {
                out += '}';
                i += 2;
            } else {
                bad(i, i + 1);
                ++i;
            }
            continue;
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < len && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t start = i++;
        auto skipSpaces = [&] {
            while (i < len && format[i] == ' ') ++i;
        };
        // Reads at most seven digits, which keeps the int from overflowing. An eighth digit stays
        // unread and makes the placeholder malformed.
        auto readInt = [&](int& v) {
            std::size_t from = i;
            v = 0;
            while (i < len && format[i] >= '0' && format[i] <= '9' && i - from < 7) v = v * 10 + (format[i++] - '0');
            return i > from;
        };
        int index = 0;
        if (!readInt(index)) {
            // Only the text up to i is copied, and scanning resumes there: in "{x}" the brace is
            // copied here, x as plain text, and the closing brace as a stray one.
            bad(start, i);
            continue;
        }
        skipSpaces();
        int alignment = 0;
        if (i < len && format[i] == ',') {
            ++i;
            skipSpaces();
            bool left = i < len && format[i] == '-';
            if (left) ++i;
            if (!readInt(alignment)) {
                bad(start, i);
                continue;
            }
            if (left) alignment = -alignment;
            skipSpaces();
        }
        std::string_view itemFormat;
        if (i < len && format[i] == ':') {
            // The item format ends at the first brace of either kind, so it can't contain one, not
            // even doubled.
            std::size_t from = ++i;
            while (i < len && format[i] != '}' && format[i] != '{') ++i;
            itemFormat = format.substr(from, i - from);
        }
        if (i >= len || format[i] != '}' || index >= static_cast<int>(args.size())) {
            // A closing brace is taken along with the faulty placeholder; left behind, it would be
            // handled again as a stray brace.
            std::size_t to = i < len && format[i] == '}' ? i + 1 : i;
            bad(start, to);
            i = to;
            continue;
        }
        ++i;
        std::string text = (args.begin() + index)->ToString(itemFormat);
        // The width is a minimum: longer text is never cut. 42 in "{0,5}" gets three spaces before
        // it and in "{0,-5}" three after. Lengths are counted in bytes, so a multi-byte character
        // uses up more than one.
        std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        if (alignment > 0 && text.size() < width) out.append(width - text.size(), ' ');
        out += text;
        if (alignment < 0 && text.size() < width) out.append(width - text.size(), ' ');
    }
    return out;
}

} // namespace Engine::Format

/*
 * Decodes a form body into name and value pairs and hands the values out as checked text or
 * numbers. Parse splits and decodes the body once; the accessors then search the stored pairs in
 * order. The numeric accessors fetch their value through Text and pass it to ParseInt or
 * ParseDouble, which report failure as an empty optional, and the accessor turns that into a 400
 * naming the field.
 */
#include "server/http/Form.h"

#include <charconv>
#include <cmath>

namespace TosswayServer {
namespace {

// Gives -1 for anything but a hex digit, which Decode takes as a bad escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns '+' into a space and %XX into one byte, so "a%2Bb+c" becomes "a+b c". The result may hold
// any byte, NUL included.
std::string Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must exist: "%4" has i + 2 = 2 and size 2 and is refused, while "%41"
            // has size 3 and passes.
            if (i + 2 >= s.size()) throw BadRequest("malformed form: truncated escape");
            const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi < 0 || lo < 0) throw BadRequest("malformed form: bad escape");
            out.push_back(char(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

Form Form::Parse(std::string_view body) {
    Form form;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            // The pair is split before decoding, so an escaped '=' or '&' stays part of the value.
            // Without '=' the whole pair is the name: "flag" gives an empty value.
            std::string name = Decode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
            if (name.empty()) throw BadRequest("malformed form: a field without a name");
            // Names are compared after decoding, so "a=1&%61=2" counts as a repeat.
            if (form.Find(name)) throw BadRequest("malformed form: field '" + name + "' appears twice");
            form.fields_.emplace_back(std::move(name), std::move(value));
        }
        if (end == body.size()) break;
        start = end + 1;
    }
    return form;
}

// The view points into the form's own storage and must not outlive the form.
std::optional<std::string_view> Form::Find(std::string_view name) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) return std::string_view(v);
    }
    return std::nullopt;
}

// The limit counts decoded bytes, not characters or the escaped length.
const std::string& Form::Text(std::string_view name, std::size_t maxLength) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) {
            if (v.size() > maxLength) throw BadRequest("field '" + std::string(name) + "' is too long");
            return v;
        }
    }
    throw BadRequest("missing field '" + std::string(name) + "'");
}

const std::string& Form::PrintableText(std::string_view name, std::size_t maxLength) const {
    const std::string& text = Text(name, maxLength);
    if (!IsPrintableUtf8(text)) throw BadRequest("field '" + std::string(name) + "' is not printable UTF-8 text");
    return text;
}

bool Form::IsPrintableUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t point = 0;
        // The lead byte gives the length and the top bits: C3 A9 yields 3, then 3 << 6 | 0x29 =
        // 0xE9. C0 and C1 are left out because they could only start overlong forms.
        if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            point = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            point = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + std::size_t(length) > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next & 0xc0) != 0x80) return false;
            point = (point << 6) | (next & 0x3f);
        }
        // Overlong forms, UTF-16 surrogates, beyond U+10FFFF, and the C1 controls.
        if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) || point > 0x10ffff ||
            (point >= 0xd800 && point <= 0xdfff) || (point >= 0x80 && point <= 0x9f))
            return false;
        i += std::size_t(length);
    }
    return true;
}

std::optional<std::int32_t> Form::ParseInt(std::string_view text) {
    // Eleven characters are enough for "-2147483648"; from_chars reports an overflow within that
    // length, such as "2147483648", as an error.
    if (text.empty() || text.size() > 11) return std::nullopt;
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') return std::nullopt;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

std::optional<double> Form::ParseDouble(std::string_view text) {
    if (text.empty() || text.size() > 64) return std::nullopt;
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
    // Trailing text such as "1.5x" leaves ptr short of last. from_chars accepts "inf" and "nan",
    // so those need the isfinite test.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::int32_t Form::Int(std::string_view name) const {
    // The limit is wider than ParseInt's 11, so a 20-digit number is reported as not a 32-bit
    // integer rather than as too long.
    const auto text = Text(name, 32);
    const auto value = ParseInt(text);
    if (!value) throw BadRequest("field '" + std::string(name) + "' is not a 32-bit integer");
    return *value;
}

std::int32_t Form::Int(std::string_view name, std::int32_t min, std::int32_t max) const {
    const std::int32_t value = Int(name);
    if (value < min || value > max) {
        throw BadRequest("field '" + std::string(name) + "' must lie in " + std::to_string(min) + ".." +
                         std::to_string(max));
    }
    return value;
}

float Form::Float(std::string_view name) const {
    const auto value = ParseDouble(Text(name, 64));
    // The bound lies just under the largest float, about 3.4e38, so the narrowing below cannot
    // overflow.
    if (!value || std::abs(*value) > 3.0e38) throw BadRequest("field '" + std::string(name) + "' is not a number");
    return float(*value);
}

} // namespace TosswayServer

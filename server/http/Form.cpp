#include "server/http/Form.h"

#include <charconv>
#include <cmath>

namespace TosswayServer {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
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
            std::string name = Decode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
            if (name.empty()) throw BadRequest("malformed form: a field without a name");
            if (form.Find(name)) throw BadRequest("malformed form: field '" + name + "' appears twice");
            form.fields_.emplace_back(std::move(name), std::move(value));
        }
        if (end == body.size()) break;
        start = end + 1;
    }
    return form;
}

std::optional<std::string_view> Form::Find(std::string_view name) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) return std::string_view(v);
    }
    return std::nullopt;
}

const std::string& Form::Text(std::string_view name, std::size_t maxLength) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) {
            if (v.size() > maxLength) throw BadRequest("field '" + std::string(name) + "' is too long");
            return v;
        }
    }
    throw BadRequest("missing field '" + std::string(name) + "'");
}

std::optional<std::int32_t> Form::ParseInt(std::string_view text) {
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
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::int32_t Form::Int(std::string_view name) const {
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
    if (!value || std::abs(*value) > 3.0e38) throw BadRequest("field '" + std::string(name) + "' is not a number");
    return float(*value);
}

} // namespace TosswayServer

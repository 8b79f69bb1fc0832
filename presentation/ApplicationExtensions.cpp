/*
 * Orders two dotted version texts by splitting them and comparing the parts as numbers from the
 * left; the first unequal pair decides, so "1.10" is above "1.9".
 */
#include "presentation/ApplicationExtensions.h"

#include <charconv>
#include <optional>
#include <vector>

namespace {

// Empty pieces are kept: "1..2" gives three parts, and the empty one then fails in Integer.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

std::optional<long long> Integer(std::string_view s) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole part must parse: "3b" fails, and so does a number beyond long long.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

} // namespace

int ApplicationExtensions::CompareVersion(std::string_view target, std::string_view compare) {
    if (target.empty() || compare.empty()) {
        if (target.empty() && compare.empty()) return 0;
        return target.empty() ? -1 : 1;
    }
    const auto a = Split(target), b = Split(compare);
    const std::size_t shorter = std::min(a.size(), b.size());
    // Parts after the deciding pair are not parsed: "1.2.x" against "1.3.0" gives -1, not -2.
    for (std::size_t i = 0; i < shorter; ++i) {
        const auto x = Integer(a[i]), y = Integer(b[i]);
        if (!x || !y) return -2;
        if (*x > *y) return 1;
        if (*x < *y) return -1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() > b.size() ? 1 : -1;
}

// Force-included into every source of the web build: what the toolchain's libc++ 13 lacks and the code uses.
// - std::nullptr_t and std::size_t reach some headers only through <cstddef>.
// - Floating-point std::to_chars (scientific, with a precision) and std::from_chars: written here on the C
//   library, in the "C" locale the web build always runs in. from_chars keeps its contract: no leading blanks
//   or '+', no hexadecimal, result_out_of_range for a value the type cannot hold, the value untouched on error.
#pragma once
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

namespace __tossway_fp {

inline to_chars_result Write(char* first, char* last, double value, const char* format, int precision) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(n));
    return {first + n, errc()};
}

// The accepted text of the general format: [-] digits [. digits] [(e|E) [+|-] digits], or inf / nan.
inline size_t MatchLength(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* digits = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    bool any = p > digits;
    if (p < last && *p == '.') {
        ++p;
        const char* fraction = p;
        while (p < last && *p >= '0' && *p <= '9') ++p;
        any = any || p > fraction;
    }
    if (!any) {
        auto word = [&](const char* w) {
            const size_t n = std::strlen(w);
            if (static_cast<size_t>(last - p) < n) return false;
            for (size_t i = 0; i < n; ++i)
                if ((p[i] | 0x20) != w[i]) return false;
            return true;
        };
        if (word("infinity")) return static_cast<size_t>(p + 8 - first);
        if (word("inf") || word("nan")) return static_cast<size_t>(p + 3 - first);
        return 0;
    }
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e < last && (*e == '+' || *e == '-')) ++e;
        const char* exponent = e;
        while (e < last && *e >= '0' && *e <= '9') ++e;
        if (e > exponent) p = e;
    }
    return static_cast<size_t>(p - first);
}

template <class T>
from_chars_result Read(const char* first, const char* last, T& value) {
    const size_t n = MatchLength(first, last);
    if (n == 0) return {first, errc::invalid_argument};
    const std::string text(first, n);
    errno = 0;
    char* end = nullptr;
    const T parsed = is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    if (end != text.c_str() + n) return {first, errc::invalid_argument};
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + n, errc::result_out_of_range};
    value = parsed;
    return {first + n, errc()};
}

} // namespace __tossway_fp

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    const char* pattern = format == chars_format::scientific ? "%.*e" : format == chars_format::fixed ? "%.*f" : "%.*g";
    return __tossway_fp::Write(first, last, value, pattern, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return to_chars(first, last, static_cast<double>(value), format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return __tossway_fp::Read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return __tossway_fp::Read(first, last, value);
}

} // namespace std
#endif

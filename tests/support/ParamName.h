#pragma once
// Readable names for the cases of parameterised tests (INSTANTIATE_TEST_SUITE_P's name generator), so a run
// lists "Swipes/OperationCheckPowerTest.SwipePower/dy_10_s_0p15" instead of an index or a byte dump. A name
// keeps letters and digits and turns anything else into '_'; in a number '.' becomes 'p' and '-' 'm'; an empty
// part is "none".
#include <cstdio>
#include <initializer_list>
#include <string>

namespace TestSupport {

inline std::string NamePart(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    std::string out;
    for (const char* c = buf; *c; ++c) out += *c == '.' ? 'p' : *c == '-' ? 'm' : *c;
    return out;
}
inline std::string NamePart(const std::string& s) { return s.empty() ? "none" : s; }
inline std::string NamePart(const char* s) { return NamePart(std::string(s ? s : "")); }

inline std::string ParamName(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts) {
        if (!name.empty()) name += '_';
        for (char c : part) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                name += c;
            else
                name += '_';
        }
    }
    return name;
}

} // namespace TestSupport

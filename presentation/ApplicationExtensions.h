#pragma once
// Version texts ("1.2.10") compared component by component as integers.
#include <string_view>

class ApplicationExtensions {
public:
    // 1 when target is newer than compare, −1 when older, 0 when equal; a longer target with an equal prefix is
    // newer ("1.0.1" > "1.0"). An empty side is older than any version. −2 when a component is not an integer.
    static int CompareVersion(std::string_view target, std::string_view compare);
};

#pragma once
// Point amounts as the player reads them: at most three integer digits, up to two decimals and a suffix per
// factor of 1000 (A..Z, then AA..ZZ). 999.99 reads "999", 1000.4 "1A", 99999 "100A", 1.79E308 "179CX".
#include <string>

class DoubleExtensions {
public:
    // Zero, negatives and NaN read "0"; +infinity reads "∞".
    static std::string ToReadableString(double checkValue);
    // The suffix for 1000^level: "" for 0, "A" for 1, "AA" for 27, ... "ZZ" for 702; "" outside 0..702.
    static const std::string& GetUnitStringList(int level);
    static int UnitStringCount(); // 703
};

#pragma once
// One cup and the room (stage) it stands in. The cup table is ordered by cupId without gaps: cup n is row n - 1.
#include <string>

class CupMst {
public:
    int cupId = 0;
    float levelPointRate = 0; // point multiplier per level, such as 1.1
    float levelUpUseRate = 0; // growth of the level-up price per level, such as 1.3
    int price = 1;            // memory points to unlock the cup
    int levelLimit = 0;
    std::string nameStr; // localized text
    double basePoint = 0;
    int autoPointTime = 1; // seconds between automatic earnings
    std::string room_name; // localized text

    CupMst() = default;
    CupMst(int cupId, float levelPointRate, int price, float levelUpUseRate, int levelLimit, std::string nameStr,
           int autoPointTime, double basePoint, std::string room_name)
        : cupId(cupId), levelPointRate(levelPointRate), levelUpUseRate(levelUpUseRate), price(price),
          levelLimit(levelLimit), nameStr(std::move(nameStr)), basePoint(basePoint), autoPointTime(autoPointTime),
          room_name(std::move(room_name)) {}
    bool operator==(const CupMst&) const = default;
};

#pragma once
// One stage object bought with memory points. Ids run 1..N without gaps.
#include <string>

class StageObjeMst {
public:
    int cupId = 0; // the cup (room) it belongs to
    int objeId = 0;
    int price = 0;       // memory points
    std::string objName; // localized text

    StageObjeMst() = default;
    StageObjeMst(int cupId, int objeId, int price, std::string objName)
        : cupId(cupId), objeId(objeId), price(price), objName(std::move(objName)) {}
    bool operator==(const StageObjeMst&) const = default;
};

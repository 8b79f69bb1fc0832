#pragma once
// One decoration bought with diamonds; the same layout as a stage object. Ids run 1..N without gaps.
#include <string>

class DecorationObjeMst {
public:
    int cupId = 0; // the cup (room) it belongs to
    int objeId = 0;
    int price = 0;       // diamonds
    std::string objName; // localized text

    DecorationObjeMst() = default;
    DecorationObjeMst(int cupId, int objeId, int price, std::string objName)
        : cupId(cupId), objeId(objeId), price(price), objName(std::move(objName)) {}
    bool operator==(const DecorationObjeMst&) const = default;
};

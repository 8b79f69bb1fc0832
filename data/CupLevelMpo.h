#pragma once
// A cup the player has, with its level.
class CupLevelMpo {
public:
    int cupId = 0;
    int level = 0;

    CupLevelMpo() = default;
    CupLevelMpo(int cupId, int level) : cupId(cupId), level(level) {}
    bool operator==(const CupLevelMpo&) const = default;
};

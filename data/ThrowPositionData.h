#pragma once
// The player's record of one unlocked throw position: the best rate ever reached there.
class ThrowPositionData {
public:
    int Id = 0; // the position's Id in the throw-position table
    float BestRate = 0;

    ThrowPositionData() = default;
    ThrowPositionData(int Id, float BestRate) : Id(Id), BestRate(BestRate) {}
    bool operator==(const ThrowPositionData&) const = default;
};

#pragma once
// A ball the player owns.
class BallData {
public:
    int ballId = 0;

    BallData() = default;
    explicit BallData(int ballId) : ballId(ballId) {}
    bool operator==(const BallData&) const = default;
};

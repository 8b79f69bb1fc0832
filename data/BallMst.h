#pragma once
// One collectable ball.
#include <string>

class BallMst {
public:
    int ballId = 0;
    std::string name;      // localized text
    int throwPower = 0;    // percent; the throw force grows by throwPower / 100 * 7 over the default
    int pointRate = 0;     // percent multiplier of the points per cup-in
    double pointPrice = 0; // price in game points
    int paid = 0;          // 1: not offered for game points
    int price = 0;         // carried with the row and kept in the device copy

    BallMst() = default;
    BallMst(int ballId, std::string name, int throwPower, int pointRate, double pointPrice, int paid, int price)
        : ballId(ballId), name(std::move(name)), throwPower(throwPower), pointRate(pointRate), pointPrice(pointPrice),
          paid(paid), price(price) {}
    bool operator==(const BallMst&) const = default;
};

#pragma once

#include "net/records/RecordTypes.h"

namespace TosswayWebAPI::ServerShared::Ball {

// Master row of a ball.
struct BallMstDataMpo {
    int ball_id = 0;
    Text name;
    int throw_power = 0; // percent
    int point_rate = 0;  // percent
    int price = 0;
    int paid = 0;     // 1 = not offered for game points
    Text point_price; // price in game points, decimal text of a double

    static constexpr std::string_view kName = "BallMstDataMpo";
    // Members in key order: element i of the encoded array is member i.
    static constexpr std::array<std::string_view, 7> kKeys{"ball_id", "name", "throw_power", "point_rate",
                                                           "price",   "paid", "point_price"};
    static constexpr auto Members() {
        return std::tuple{&BallMstDataMpo::ball_id,    &BallMstDataMpo::name,  &BallMstDataMpo::throw_power,
                          &BallMstDataMpo::point_rate, &BallMstDataMpo::price, &BallMstDataMpo::paid,
                          &BallMstDataMpo::point_price};
    }
    bool operator==(const BallMstDataMpo&) const = default;
};

} // namespace TosswayWebAPI::ServerShared::Ball

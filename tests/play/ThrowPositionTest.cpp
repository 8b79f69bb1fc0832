#include "play/ThrowPosition.h"

#include "content/ProcessState.h"
#include "data/MstData.h"
#include "data/UserData.h"

#include "tests/support/ParamName.h"
#include <gtest/gtest.h>

namespace {

struct StarCase {
    float rate;
    int score;
    int stars;
};

class ThrowPositionStarTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(ThrowPositionStarTest, IsStarNum) {
    EXPECT_EQ(ThrowPosition::IsStarNum(GetParam().rate, GetParam().score), GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(Scale, ThrowPositionStarTest,
                         ::testing::Values(StarCase{1.5f, 200, 2}, StarCase{2.0f, 200, 4},
                                           StarCase{1.2f, 200, 0}, // r is a little above 20 in float: c = 21
                                           StarCase{1.0f, 100, 4}, StarCase{1.0f, 50, 4},   // scale <= 100
                                           StarCase{1.0f, 200, 0}, StarCase{0.0f, 200, 0}), // never negative
                         [](const auto& info) {
                             return TestSupport::ParamName({"rate", TestSupport::NamePart(info.param.rate), "score",
                                                            TestSupport::NamePart(info.param.score)});
                         });

struct RateCase {
    int bounces;
    float flightRate;
    float rate;
};

class ThrowPositionRateTest : public ::testing::TestWithParam<RateCase> {
protected:
    void SetUp() override { Content::ResetProcessState(); }
};

TEST_P(ThrowPositionRateTest, ThrowEvaluationRatesFlightAndBouncesAndKeepsTheBest) {
    ThrowPosition position(1, 1);
    position.MstLoad();
    position.UnlockThisThrowPosition();
    bool updated = false;
    EXPECT_FLOAT_EQ(position.ThrowEvaluation(GetParam().bounces, GetParam().flightRate, updated), GetParam().rate);
    EXPECT_TRUE(updated); // a fresh position (rate 1) always improves
    // The same throw again equals the best: no improvement.
    position.ThrowEvaluation(GetParam().bounces, GetParam().flightRate, updated);
    EXPECT_FALSE(updated);
    // A worse throw keeps the best rate.
    EXPECT_FLOAT_EQ(position.ThrowEvaluation(0, 0, updated), GetParam().rate);
    EXPECT_FALSE(updated);
}

INSTANTIATE_TEST_SUITE_P(Throws, ThrowPositionRateTest,
                         ::testing::Values(RateCase{0, 1.0f, 1.2f}, RateCase{19, 1.0f, 1.2f}, RateCase{20, 1.0f, 2.2f},
                                           RateCase{25, 2.0f, 2.4f}), // 2 s of flight: rate 2 → 2 / 5 + 1 + 1
                         [](const auto& info) {
                             return TestSupport::ParamName({"bounces", TestSupport::NamePart(info.param.bounces),
                                                            "flight", TestSupport::NamePart(info.param.flightRate)});
                         });

TEST(ThrowPositionTest, SavedRecordUnlocksOnlyAPositionWithItsMasterRow) {
    MstData::ResetToBuiltIn();
    UserData::ResetToStart();
    UserData::ThrowPositionDataList = {ThrowPositionData(2, 1.5f), ThrowPositionData(2, 9.0f)};
    ThrowPosition known(1, 2); // master row Id 2
    known.MstLoad();
    known.SaveDataLoad(nullptr);
    EXPECT_EQ(known.Id, 2);
    EXPECT_EQ(known.Unlocked(), 1);
    EXPECT_FLOAT_EQ(known.BestRate(), 1.5f); // the first record counts

    UserData::ThrowPositionDataList.emplace_back(0, 3.0f); // a record with the unset id must not match
    ThrowPosition orphan(1, 9);                            // no master row
    orphan.MstLoad();
    orphan.SaveDataLoad(nullptr);
    EXPECT_EQ(orphan.Id, 0);
    EXPECT_EQ(orphan.Unlocked(), 0);
    EXPECT_EQ(orphan.BestRate(), 0);
    bool updated = false;
    orphan.ThrowEvaluation(0, 1, updated); // rating still works with no scale: stars from an empty row
    EXPECT_TRUE(updated);
    UserData::ResetToStart();
}

} // namespace

/*
 * Checks the income that cups earn per second without throws, and the timed boost that doubles it,
 * by running frames of 1/60 s and reading the wallet's rate.
 */
#include "play/AutoPointGet.h"

#include "state/Wallet.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

class AutoPointGetTest : public PlayTest::PlayFixture {};

TEST_F(AutoPointGetTest, ABoostExtendedWhileRunningLastsTheSumAndDoublesTheIncome) {
    PlayTest::OwnCups(2, 1, 1.5f);
    auto scene = PlayTest::BuildPlayScene(2);
    Frames(1);
    const double income = Wallet::SecondGamePoint;
    ASSERT_GT(income, 0);
    scene.autoPointGet->BoostDouble(20);
    EXPECT_DOUBLE_EQ(Wallet::SecondGamePoint, income * 2);
    Frames(600); // 10 s left
    EXPECT_NEAR(scene.autoPointGet->BoostTime, 10, 1e-3);
    scene.autoPointGet->BoostDouble(30);
    // The 10 s left plus 30 s make 2400 frames. Checking at 2398 and 2401 leaves room for rounding
    // in the summed frame times.
    Frames(60 * 40 - 2);
    EXPECT_FLOAT_EQ(scene.autoPointGet->ThrowBoostValue, 2);
    Frames(3);
    EXPECT_FLOAT_EQ(scene.autoPointGet->ThrowBoostValue, 1);
    EXPECT_EQ(scene.autoPointGet->BoostTime, 0);
    EXPECT_DOUBLE_EQ(Wallet::SecondGamePoint, income);
}

TEST_F(AutoPointGetTest, SecondPointSumsOnlyCupsWithIncome) {
    PlayTest::OwnCups(3, 1, 0);
    UserData::ThrowPositionDataList = {ThrowPositionData(1, 2.0f)}; // only cup 1 is rated
    auto scene = PlayTest::BuildPlayScene(3);
    Frames(1);
    EXPECT_TRUE(scene.cups[0]->isAuto);
    EXPECT_FALSE(scene.cups[1]->isAuto);
    // One payout divided by its period in seconds; a share from either unrated cup would make the
    // sum larger.
    EXPECT_DOUBLE_EQ(scene.autoPointGet->SecondPoint(), scene.cups[0]->getPointValue / scene.cups[0]->autoTimeMax);
}

} // namespace

/*
 * Checks how points are spent, earned and computed, and what a running scene saves, loads and
 * repairs in the device store. The value tests work directly on the static counters of Wallet and
 * GameController, so they reset them around each use. The scene tests first write SaveData and
 * UserData, then build the scene, then run one frame, because building already loads the stored
 * counters and the controller's Start runs only in that first frame. After that, control passes
 * through engine frames and pauses, and the results are read back from SaveData.
 */
#include "play/GameController.h"

#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneFixture.h"
#include "tests/support/ParamName.h"

namespace {

using PlayTest::PlayFixture;

// One spending case: the balance before, the price asked, and the balance expected afterwards.
struct SpendCase {
    double held;
    double cost;
    double left;
};

class GameControllerPointsTest : public ::testing::TestWithParam<SpendCase> {
protected:
    // GamePoint is static, so a balance left by one case would otherwise be visible to the next
    // test in the process.
    void SetUp() override { Content::ResetProcessState(); }
    void TearDown() override { Content::ResetProcessState(); }
};

TEST_P(GameControllerPointsTest, SubGamePointSpendsTheFloorOnlyWhenAffordable) {
    Wallet::GamePoint = GetParam().held;
    Wallet::SubGamePoint(GetParam().cost);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Spending, GameControllerPointsTest,
                         ::testing::Values(SpendCase{10, 10.9, 0},      // floor(10.9) = 10 is affordable
                                           SpendCase{9.99, 10.9, 9.99}, // 10 is not: nothing spent
                                           SpendCase{16.5, 16.9, 0.5},  // a level cost of 16.9 spends 16
                                           SpendCase{5, 5, 0}),         // an equal balance is enough
                         [](const auto& info) {
                             // Test names must be unique within the suite. The cost 10.9 occurs
                             // twice, so the held amount has to be part of the name.
                             return TestSupport::ParamName({"held", TestSupport::NamePart(info.param.held), "cost",
                                                            TestSupport::NamePart(info.param.cost)});
                         });

TEST(GameControllerTest, AddGamePointIgnoresZeroAndNegativeWithoutRaisingTheFlag) {
    GameController::ResetCounters();
    // NaN makes every ordered comparison false, so a guard written as v <= 0 would let it through
    // and turn the whole balance into NaN.
    for (double v : {0.0, -3.0, std::nan("")}) {
        Wallet::AddGamePoint(v);
        EXPECT_EQ(Wallet::GamePoint, 0);
        EXPECT_FALSE(Wallet::levelUpCheclFlag);
    }
    Wallet::AddGamePoint(2.5);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 2.5);
    EXPECT_TRUE(Wallet::levelUpCheclFlag);
    // This is a plain TEST without a fixture, so the 2.5 points and the raised flag are cleared by
    // hand for whichever test runs next.
    GameController::ResetCounters();
}

TEST(GameControllerTest, CupInPointIsThePowerInSinglePrecisionTimesTheRates) {
    // 1.5^2 = 2.25, and 100 * 2.25 * 1.0 * 1.25 = 281.25. All these numbers are exact in binary,
    // so no rounding blurs the result.
    EXPECT_DOUBLE_EQ(GameController::CupInPoint(100, 1.5f, 2, 1.0, 1.25f), 281.25);
    EXPECT_DOUBLE_EQ(GameController::CupInPoint(100, 7.3f, 0, 1.0, 1.0f), 100); // level 0: power 1
    // The power is a float: 1.1^3 in single precision, not the double value.
    const float p = std::pow(1.1f, 3.0f);
    // The last rate is widened from float as well. 1.2f is not the double 1.2, and the difference
    // is far larger than the few units in the last place that EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(GameController::CupInPoint(10, 1.1f, 3, 2.25, 1.2f),
                     static_cast<double>(p) * 10 * 2.25 * static_cast<double>(1.2f));
}

class GameControllerSceneTest : public PlayFixture {};

TEST_F(GameControllerSceneTest, PointsAreSavedInTheFrameSixtySecondsAreReached) {
    PlayTest::OwnCups(1, 1);
    auto scene = PlayTest::BuildPlayScene(1);
    Frames(1); // scene start
    // Set after the build, because building the scene loads GamePoint from the store and would
    // overwrite an earlier value.
    Wallet::GamePoint = 1234.5;
    const std::string before = SaveData::UserGamePoint();
    // 59.9 s of play in 0.1 s frames: no save yet.
    for (int i = 0; i < 599; ++i) Engine::Runtime::Frame(0.1);
    EXPECT_EQ(SaveData::UserGamePoint(), before);
    Engine::Runtime::Frame(0.1); // carries the counter past 60: saved, and the counter restarts at 0
    // 1234.5 is 1.2345 * 10^3, stored as text with eight decimals and a three-digit exponent.
    EXPECT_EQ(SaveData::UserGamePoint(), "1.23450000E003");
    EXPECT_FLOAT_EQ(scene.controller->saveTime, 0);
}

TEST_F(GameControllerSceneTest, TwoPausesWithinTenSecondsFlushTwiceAndUploadOnce) {
    // The process id keeps test processes that run side by side from opening the same store file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("h8_pause_" + std::to_string(::getpid()) + ".sqlite3")).string();
    std::filesystem::remove(path);
    ASSERT_TRUE(Engine::KeyValueStore::Instance().Open(path));
    Engine::Clock::UseVirtualClock(Engine::DateTime(2026, 1, 1, 12, 0, 0));
    PlayTest::OwnCups(1, 1);
    PlayTest::BuildPlayScene(1);
    Frames(1);
    Engine::LogCapture log;

    Engine::Runtime::Pause(true);
    EXPECT_FALSE(SaveData::ApplicationCloseTime().empty());
    const std::string firstClose = SaveData::ApplicationCloseTime();
    Engine::Runtime::Pause(false);
    // The clock and game time advance separately. Both move by 5 s (300 frames of 1/60 s), so the
    // pauses are equally far apart by either measure, and the second close time gets a different
    // text.
    Engine::Clock::Advance(Engine::TimeSpan::FromSeconds(5));
    Frames(300); // 5 s of game time
    Engine::Runtime::Pause(true);
    EXPECT_FALSE(Engine::KeyValueStore::Instance().HasUnsavedChanges());
    EXPECT_NE(SaveData::ApplicationCloseTime(), firstClose); // the second pause wrote the store again
    EXPECT_EQ(SaveData::IsApplicationCloseSend(), 0);

    std::size_t uploads = 0;
    // Without an account an upload ends in this exact error line, so counting the lines counts the
    // uploads.
    for (const std::string& line : log.errors()) uploads += line == "generate_id 空 : ローカル保存" ? 1 : 0;
    EXPECT_EQ(uploads, 1u); // no account: the one upload started wrote the local lists

    Engine::Runtime::Pause(false);
    Engine::KeyValueStore::Instance().Close();
    std::filesystem::remove(path);
    // The clock source is process-wide, and later tests would otherwise keep reading the virtual
    // time.
    Engine::Clock::UseSystemClock();
}

TEST_F(GameControllerSceneTest, NothingIsSavedBeforeSceneStartFinished) {
    auto scene = PlayTest::BuildPlayScene(1); // Start has not run yet
    // The handlers are called directly, with no frame run, so they meet a controller whose Start
    // is still pending.
    scene.controller->OnApplicationPause(true);
    scene.controller->OnApplicationQuit();
    EXPECT_FALSE(Engine::KeyValueStore::Instance().HasKey("ApplicationCloseTimeSave"));
    EXPECT_FALSE(Engine::KeyValueStore::Instance().HasKey("UserGamePointSave"));
}

TEST_F(GameControllerSceneTest, CreationLoadsStoredCountersAndSurvivesUnreadablePoints) {
    // Stored before the build, since no frame runs in this test and the counters are expected
    // right after BuildPlayScene.
    SaveData::SetUserGamePoint("not a number");
    SaveData::SetUserMemoryPoint(7);
    Engine::LogCapture log;
    PlayTest::OwnCups(1, 1);
    PlayTest::BuildPlayScene(1);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 1); // the default, with an error line and the text kept aside
    EXPECT_EQ(Wallet::MemoryPoint, 7);
    EXPECT_FALSE(log.errors().empty());
    EXPECT_EQ(Engine::KeyValueStore::Instance().GetString("UserGamePointSave.bad"), "not a number");
}

TEST_F(GameControllerSceneTest, StoredStageThatNamesNoCupFallsBackToCupOne) {
    // The scene has cups 1 to 3, so 42 matches none. The fallback must also replace the stored id,
    // or the next start would meet the same bad value.
    SaveData::SetLastStageIdSave(42);
    PlayTest::OwnCups(2, 1);
    Engine::LogCapture log;
    auto scene = PlayTest::BuildPlayScene(3);
    Frames(1);
    EXPECT_EQ(GameController::ChoiseCupId, 1);
    EXPECT_EQ(SaveData::LastStageIdSave(), 1);
    EXPECT_EQ(scene.stageManager->nowStageId, 1);
    EXPECT_EQ(scene.cameraMove->currentPos, 0);
    EXPECT_TRUE(log.Contains("LastStageIdSave 42"));
    EXPECT_TRUE(GameController::IsStart);
}

TEST_F(GameControllerSceneTest, CarriedBoostResumesAtSceneStartAndIsSavedOnPause) {
    SaveData::SetAutoThrowBoostSecond(12);
    PlayTest::OwnCups(1, 1);
    auto scene = PlayTest::BuildPlayScene(1);
    Frames(1);
    // Start moves the carried seconds out of the store into the running boost, so they cannot be
    // granted a second time.
    EXPECT_EQ(SaveData::AutoThrowBoostSecond(), 0);
    EXPECT_FLOAT_EQ(scene.autoPointGet->ThrowBoostValue, 2);
    Frames(60); // one second of it is used
    Engine::Runtime::Pause(true);
    // The start frame uses boost time too: 61 frames of 1/60 s leave about 10.983 of the 12
    // seconds.
    EXPECT_NEAR(SaveData::AutoThrowBoostSecond(), 12 - 1 - 1.0f / 60, 1e-3);
    Engine::Runtime::Pause(false);
}

} // namespace

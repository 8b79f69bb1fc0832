/*
 * Checks how a MainManager boots, keeps time and shows its loading overlay when no server can be
 * reached. The fixture resets process-wide state and builds a manager with its two overlay
 * objects, but runs no frame, so a test can still store an id or start a log capture first. The
 * first Frames(1) then performs the boot, and later frames drive the scene change, the clock and
 * the overlay's timers. Tests wait by counting frames, not by sleeping.
 */
#include "boot/MainManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "services/ads/AdvertisingSdk.h"
#include "services/analytics/AnalyticsSdk.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using namespace Engine;

// A MainManager booting with the network unreachable: every server call fails at once.
class MainManagerTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The store belongs to the whole process, so it is emptied here as well as in TearDown;
        // otherwise a referrer flag left by one test would be there when the next one boots.
        KeyValueStore::Instance().Close();
        KeyValueStore::Instance().DeleteAll();
        Application::Instance().SetForcedNotReachable(true);
        Clock::UseVirtualClock(DateTime(2026, 1, 1));
        SceneManager::RegisterScene("Load", [](Scene&) { GameObject::Create("LoadStandIn"); });
        GameObject* root = GameObject::Create("MainManager");
        manager = root->AddComponent<MainManager>();
        parent = GameObject::Create("LoadingObjectParent", root);
        image = GameObject::Create("LoadingImage", parent);
        parent->SetActive(false);
        manager->loadingObjectParent = parent;
        manager->loadingImage = image;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Application::Instance().SetForcedNotReachable(false);
        KeyValueStore::Instance().DeleteAll();
    }
    // Frames until 'seconds' of real time have passed.
    static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    MainManager* manager = nullptr;
    GameObject* parent = nullptr;
    GameObject* image = nullptr;
};

TEST_F(MainManagerTest, OfflineFirstStartKeepsNoIdLogsEachFailureAndStillChangesToLoad) {
    LogCapture log;
    Frames(1);
    EXPECT_EQ(MainManager::Instance, manager);
    EXPECT_TRUE(SaveData::GenerateId().empty());
    EXPECT_TRUE(log.Contains("ネットワークに繋がっていません。")) << "the registration's exception text";
    EXPECT_TRUE(log.Contains("広告の読み込み失敗\n"));
    EXPECT_TRUE(manager->BootFinished());
    EXPECT_FALSE(AnalyticsSdk::HasUserId()) << "analytics start is skipped without an id";
    const auto& recorded = AnalyticsSdk::Recorded();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "event:test_login"), recorded.end());
    // The referrer's answer comes a frame after the boot, so 120 frames (two seconds) pass first.
    // The two counts of 1 below then also show that neither message was logged again after the
    // scene change.
    Frames(120);
    EXPECT_EQ(KeyValueStore::Instance().GetInt(MainManager::IsGetInstallReferrerKey), 1)
        << "no store plugin here: an empty referrer (answered a frame later), nothing to send, the report is done";
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Load");
    EXPECT_EQ(MainManager::Instance, manager) << "the manager survives the scene change";
    EXPECT_EQ(std::count(log.debug().begin(), log.debug().end(), "広告初期化成功"), 1);
    EXPECT_EQ(std::count(log.debug().begin(), log.debug().end(), "言語設定完了"), 1);
}

TEST_F(MainManagerTest, StoredIdStartsAnalyticsWithoutRegistering) {
    // Must come before the first frame, because the boot decides there, by whether an id is
    // stored, if analytics starts.
    SaveData::SetGenerateId("0123456789abcdef0123456789abcdef");
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(AnalyticsSdk::HasUserId());
    EXPECT_TRUE(AnalyticsSdk::CollectionEnabled());
    EXPECT_EQ(SaveData::GenerateId(), "0123456789abcdef0123456789abcdef");
}

// The device clock moves with the frames (as in a headless run) and with the time the game spends away.
TEST_F(MainManagerTest, ClockIsTheLastFetchPlusElapsedDeviceTimeIncludingTimeAway) {
    Runtime::SetClockFollowsFrames(true);
    Frames(1);
    const DateTime fetched(2030, 5, 1, 12, 0, 0);
    manager->TimeSet(fetched);
    Time::SetTimeScale(0);
    Seconds(2);
    Time::SetTimeScale(1);
    EXPECT_NEAR((manager->NowTime() - fetched).TotalSeconds(), 2.0, 1e-3) << "unscaled: a paused game clock";

    // Away for an hour: the resume already sees it, before any frame runs.
    Runtime::Pause(true);
    Clock::Advance(TimeSpan::FromSeconds(3600));
    EXPECT_NEAR((manager->NowTime() - fetched).TotalSeconds(), 3602.0, 1e-3);
    Runtime::Pause(false);
    Frames(1);
    // The single frame adds 1/60 s, about 0.0167. The tolerance of 0.01 is smaller, so the check
    // fails if that frame is not counted.
    EXPECT_NEAR(manager->elapsedTime, 3602.0 + 1.0 / 60, 1e-2);

    // Setting the wall clock back is no time elapsed: the game's clock does not go back with it.
    Clock::Advance(TimeSpan::FromSeconds(-7200));
    EXPECT_NEAR((manager->NowTime() - fetched).TotalSeconds(), 3602.0 + 1.0 / 60, 1e-3);

    // A new fetch starts the elapsed time over. No frame runs before the check, so the result is
    // exactly the fetched value.
    manager->TimeSet(DateTime(2031, 1, 1));
    EXPECT_EQ(manager->NowTime(), DateTime(2031, 1, 1));
}

TEST_F(MainManagerTest, OverlayShowsItsImageAfterHalfASecondAndHidesAfterTheTimeOut) {
    Frames(1);
    // The time-out counts from the image's appearance, so the overlay hides 0.5 + 2.0 = 2.5 s
    // after this call. The waits are 24, 12, 108 and 12 frames, which puts the checks at 0.4, 0.6,
    // 2.4 and 2.6 s, on either side of both moments.
    MainManager::Loading(true, 2.0f);
    EXPECT_TRUE(parent->GetActiveSelf());
    EXPECT_FALSE(image->GetActiveSelf());
    Seconds(0.4);
    EXPECT_FALSE(image->GetActiveSelf());
    Seconds(0.2);
    EXPECT_TRUE(image->GetActiveSelf());
    Seconds(1.8);
    EXPECT_TRUE(parent->GetActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(parent->GetActiveSelf());
}

TEST_F(MainManagerTest, ShowingAgainReplacesTheFirstTimeOutAndHidingStopsIt) {
    Frames(1);
    MainManager::Loading(true, 1.0f);
    Seconds(1.0);
    MainManager::Loading(true, 30.0f);
    EXPECT_FALSE(image->GetActiveSelf()) << "the second show starts over";
    // The first call would have hidden the overlay at 0.5 + 1.0 = 1.5 s, half a second into this
    // wait.
    Seconds(2.0);
    EXPECT_TRUE(parent->GetActiveSelf()) << "the first time-out no longer applies";
    MainManager::Loading(false, 30.0f);
    EXPECT_FALSE(parent->GetActiveSelf());
    Seconds(1.0);
    EXPECT_FALSE(parent->GetActiveSelf());
}

TEST_F(MainManagerTest, OverlayWithoutAnInstanceOnlyLogs) {
    Frames(1);
    GameObject::Destroy(manager->GetGameObject());
    Frames(1);
    ASSERT_EQ(MainManager::Instance, nullptr);
    // Started only after the manager is gone, so the exact comparison below sees nothing but what
    // Loading logs.
    LogCapture log;
    MainManager::Loading(true, 30.0f);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"MainManagerのInstanceが空"});
}

} // namespace

/*
 * Checks what the loading scene does with the server's answers and what happens when none come.
 * The first tests pass hand-made time and general records straight to the Apply functions and read
 * the statics and saved values they set. The others load the "Load" scene with the network forced
 * off and advance it frame by frame, watching the manager, its failure dialog and the active
 * scene. Seconds are counted as 60 frames each. The outcome offline depends on whether the store
 * holds a device copy of the tables.
 */
#include "boot/LoadManager.h"

#include <gtest/gtest.h>

#include "boot/LoadDataConverter.h"
#include "boot/LoadTargets.h"
#include "boot/MainManager.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "play/GameController.h"
#include "progression/DiamondShopManager.h"
#include "progression/PointGetVideoManager.h"
#include "state/Wallet.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using namespace Engine;

// A scene-loaded listener for the length of a test (listeners outlive scene resets).
struct ListenerGuard {
    int id;
    // The callback may capture locals by reference, so declare the guard after them: it is then
    // destroyed, and the listener removed, before they go.
    explicit ListenerGuard(std::function<void(Engine::Scene&)> f)
        : id(Engine::SceneManager::AddSceneLoadedListener(std::move(f))) {}
    ~ListenerGuard() { Engine::SceneManager::RemoveSceneLoadedListener(id); }
};

namespace R = TosswayWebAPI::ServerShared;

// A wire list of these rows.
template <class R>
TosswayWebAPI::ServerShared::MpoList<R> L(std::initializer_list<R> rows) {
    std::vector<std::optional<R>> out(rows.begin(), rows.end());
    return out;
}

// Carries the tick count over unchanged, so no text format or time zone conversion comes between
// the two types.
R::Instant At(const DateTime& t) { return R::Instant::FromTicks(t.Ticks()); }

class LoadManagerTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp(); // the process state as at process start
        KeyValueStore::Instance().Close();
        KeyValueStore::Instance().DeleteAll();
        // A fixed date makes the runs repeatable; it lies in 2026, like the now_datetime of the
        // answers below.
        Clock::UseVirtualClock(DateTime(2026, 3, 1));
        // Makes the requests fail without a server, which sends the loading down its offline path.
        Application::Instance().SetForcedNotReachable(true);
        // A bare replacement for the real scene: the tests need to see only that "Game" was
        // reached.
        SceneManager::RegisterScene("Game", [](Scene&) { GameObject::Create("GameStandIn"); });
        // Runs at each load of the scene, so after a retry the load pointer refers to the new
        // manager, not the first.
        SceneManager::RegisterScene("Load", [this](Scene&) {
            GameObject* o = GameObject::Create("LoadManager");
            load = o->AddComponent<LoadManager>();
            GameObject* dialog = GameObject::Create("CommunicationFailureDialog");
            // Starts hidden, so a test that finds it active knows that the loading opened it.
            dialog->SetActive(false);
            load->communicationFailureDialog = dialog;
        });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The override belongs to the process-wide Application, so it is taken back here or later
        // suites would run offline too.
        Application::Instance().SetForcedNotReachable(false);
        KeyValueStore::Instance().DeleteAll();
    }
    static std::string Active() { return SceneManager::GetActiveScene()->GetName(); }

    // Not owned: null until the Load scene is built, and not to be used once that scene has been
    // unloaded.
    LoadManager* load = nullptr;
};

TEST_F(LoadManagerTest, ServerClockAnswerSetsTheTimesAndDropsALastYearsDiamondVideo) {
    R::User::UserTimeDataMpo t;
    t.now_datetime = At(DateTime(2026, 3, 1, 10, 0, 0));
    t.game_out_datetime = At(DateTime(2026, 2, 28, 9, 0, 0));
    t.use_air_flow_datetime = At(DateTime(2026, 2, 1));
    t.use_boost_datetime = At(DateTime(2026, 2, 2));
    t.point_get_video_datetime = At(DateTime(2026, 2, 3));
    t.diamond_get_video_datetime = At(DateTime(2025, 12, 31, 23, 0, 0));
    // With the flag at 1 the server's game_out_datetime replaces the device's stop time; the
    // second half of the test sets 0 and the device's own text stays.
    SaveData::SetIsApplicationCloseSend(1);
    LoadManager::ApplyUserTime(t);
    EXPECT_EQ(SaveData::ApplicationCloseTime(), "02/28/2026 09:00:00");
    EXPECT_EQ(LoadTargets::AirFlowLastUseTime, DateTime(2026, 2, 1));
    EXPECT_EQ(LoadTargets::BoostLastUseTime, DateTime(2026, 2, 2));
    EXPECT_EQ(DiamondShopManager::AdDiamondLastUseTime, DateTime()) << "an earlier calendar year is the zero date-time";
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, DateTime(2026, 2, 3));
    EXPECT_TRUE(GameController::IsTimeCommunicationSuccess);

    // The other side of the year boundary: one second into 2026 is kept, while an hour before the
    // new year was dropped above.
    t.diamond_get_video_datetime = At(DateTime(2026, 1, 1, 0, 0, 1));
    SaveData::SetIsApplicationCloseSend(0);
    SaveData::SetApplicationCloseTime("01/01/2026 00:00:00");
    LoadManager::ApplyUserTime(t);
    EXPECT_EQ(DiamondShopManager::AdDiamondLastUseTime, DateTime(2026, 1, 1, 0, 0, 1));
    EXPECT_EQ(SaveData::ApplicationCloseTime(), "01/01/2026 00:00:00") << "the device's stop time stays";
}

TEST_F(LoadManagerTest, AnUnsentPointVideoTimeWinsAndABadOneFailsAfterTheEarlierSteps) {
    R::User::UserTimeDataMpo t;
    t.now_datetime = At(DateTime(2026, 3, 1));
    t.use_boost_datetime = At(DateTime(2026, 2, 2));
    t.point_get_video_datetime = At(DateTime(2026, 2, 3));
    // Marks the device's point video time as not yet sent, so 20 February from the store is taken
    // over the server's 3 February.
    SaveData::SetLastPointGetVideoSendFiler(1);
    SaveData::SetLastPointGetVideoTime("02/20/2026 08:30:00");
    LoadManager::ApplyUserTime(t);
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, DateTime(2026, 2, 20, 8, 30, 0));

    // Undoes what the first call set, so the values checked below can only come from the failing
    // one.
    GameController::IsTimeCommunicationSuccess = false;
    LoadTargets::BoostLastUseTime = {};
    // The unsent flag is still 1, so this text is parsed and throws. The boost time is assigned
    // before that point and the success flag would be set after it.
    SaveData::SetLastPointGetVideoTime("someday");
    EXPECT_THROW(LoadManager::ApplyUserTime(t), std::runtime_error);
    EXPECT_EQ(LoadTargets::BoostLastUseTime, DateTime(2026, 2, 2)) << "steps before the failure stay";
    EXPECT_FALSE(GameController::IsTimeCommunicationSuccess);
}

TEST_F(LoadManagerTest, GeneralParametersApplyByIdAndAnEmptyUpdateListStopsTheRest) {
    R::General::GeneralListMpo g;
    // The id chooses the target: 1 is the interstitial wait, 2 the diamond amount, 3 the diamond
    // interval. Id 9 has none and is passed over, as the second call, which still contains it,
    // does not throw.
    g.adParameterMstMpoList = L({R::General::AdParameterMstMpo{1, 90, {}}, R::General::AdParameterMstMpo{2, 15, {}},
                                 R::General::AdParameterMstMpo{3, 600, {}}, R::General::AdParameterMstMpo{9, 1, {}}});
    // Present but empty, which is different from nil: reading its first row is what fails.
    g.updateParameterMstMpoList.emplace();
    R::General::ReviewParameterMstMpo review;
    review.value = 7;
    g.reviewParameterMstMpoList = L({review});
    EXPECT_THROW(LoadManager::ApplyGeneral(g), std::runtime_error);
    EXPECT_EQ(SaverSaveData::AdInterstitialWaitSecond(), 90);
    EXPECT_EQ(DiamondShopManager::AdDiamondGetValue, 15);
    EXPECT_EQ(DiamondShopManager::AdDiamondIntervalTime, 600);
    EXPECT_EQ(LoadTargets::ReviewAppStartCount, 150) << "not reached: the built-in value stays";

    // With one update row the same record now applies to its end, and the review count goes from
    // the built-in 150 to 7.
    g.updateParameterMstMpoList = L({R::General::UpdateParameterMstMpo{1, 0, "2.0.0", "更新", "Update"}});
    LoadManager::ApplyGeneral(g);
    EXPECT_EQ(LoadTargets::ServerAppShow, 1);
    EXPECT_EQ(LoadTargets::ServerAppVer, "2.0.0");
    EXPECT_EQ(LoadTargets::ServerAppMessageEN, "Update");
    EXPECT_EQ(LoadTargets::ReviewAppStartCount, 7);
}

TEST_F(LoadManagerTest, WithoutServerOrDeviceCopyLoadingStopsAtTheFailureDialogAfterFiveSeconds) {
    LogCapture log;
    SceneManager::LoadSceneImmediate("Load");
    Frames(60 * 4 + 50); // 4.83 s
    // The flag is already set while the dialog is still hidden: the failure is known at once, but
    // the dialog waits for the five seconds.
    EXPECT_TRUE(load->communicationFailureDialogOpenFlag);
    EXPECT_FALSE(load->communicationFailureDialog->GetActiveSelf());
    EXPECT_EQ(load->loadPhase, 0);
    // 310 frames in all, about 5.17 s, just past the limit.
    Frames(20);
    EXPECT_TRUE(load->communicationFailureDialog->GetActiveSelf());
    EXPECT_TRUE(log.Contains("通信エラー : Mstローカルで設定\n"));
    EXPECT_TRUE(log.Contains("時間の取得失敗\n"));
    EXPECT_TRUE(log.Contains("Generalの取得失敗\n"));
    EXPECT_FALSE(GameController::IsTimeCommunicationSuccess);
    // Ten more seconds, to show that the manager does not move on to the game by itself.
    Frames(600);
    EXPECT_EQ(Active(), "Load") << "the dead end: only the retry goes on";
    EXPECT_EQ(MstData::CupMsts, MstData::DefaultCupMsts());
}

TEST_F(LoadManagerTest, RetryReloadsTheLoadSceneAndStartsOver) {
    SceneManager::LoadSceneImmediate("Load");
    Frames(60 * 6);
    ASSERT_TRUE(load->communicationFailureDialog->GetActiveSelf());
    Engine::Handle<LoadManager> first(load); // a new manager may reuse the old one's address: compare ids
    LoadManager::ReloadLoadManager();
    // Two seconds: enough for the reload, yet short of the five after which the new manager would
    // open its dialog.
    Frames(120);
    EXPECT_EQ(Active(), "Load");
    EXPECT_FALSE(first) << "the old scene's manager is gone";
    EXPECT_NE(Engine::Handle<LoadManager>(load).Id(), first.Id());
    // The old manager had already run for about six seconds, so a time below 5 means the count
    // began again from zero.
    EXPECT_LT(load->time, 5.0f);
    EXPECT_TRUE(load->communicationFailureDialogOpenFlag);
    EXPECT_FALSE(load->communicationFailureDialog->GetActiveSelf());
}

TEST_F(LoadManagerTest, ReturningOfflineStartPlaysOnTheDeviceCopiesAfterOneSecond) {
    // A device copy from an earlier start: one cup table of two rows and owned lists.
    std::vector<CupMst> cups{CupMst(1, 1.1f, 1, 1.3f, 10, "A", 1, 1.0, "R1"),
                             CupMst(2, 1.2f, 5, 1.4f, 10, "B", 2, 9.0, "R2")};
    SaveData::SaveCupMstLocal(cups);
    SaveData::SaveStageObjeMst(MstData::StageObjeMst);
    SaveData::SaveDecorationObjeMst(MstData::DecorationObjeMst);
    SaveData::SaveThrowPositionMstLocal(MstData::ThrowPositionMsts);
    SaveData::SaveBallMstLocal(MstData::BallMsts);
    SaveData::SaveMissionMstLocal(MstData::MissionMsts);
    SaveData::SetMstLocalSaveFlag(1);
    // Pairs of cup id and level: "1_4,2_2" must load as cup 1 at level 4 and cup 2 at level 2.
    SaveData::PlayData::SetCupPlayDataSave("1_4,2_2");
    SaveData::SetUserMemoryPoint(33);
    // A leftover row that the offline start has to clear. The cups are emptied next, so the two
    // found later can only come from the device copy.
    MstData::TimeTicketMsts = {TicketMst(1, 1, 60, 5)};
    MstData::CupMsts = {};

    LogCapture log;
    // Stays 0 if the Game scene never loads, so the check against 60 frames (one second) fails in
    // that case as well.
    std::uint64_t gameFrame = 0;
    ListenerGuard listener2([&](Scene& s) {
        if (s.GetName() == "Game") gameFrame = Time::FrameCount();
    });
    SceneManager::LoadSceneImmediate("Load");
    Frames(120);
    EXPECT_EQ(Active(), "Game");
    EXPECT_GT(gameFrame, 60u) << "no earlier than FixTime";
    EXPECT_EQ(MstData::CupMsts, cups);
    EXPECT_EQ(UserData::CupLevelList, (std::vector<CupLevelMpo>{CupLevelMpo(1, 4), CupLevelMpo(2, 2)}));
    EXPECT_EQ(Wallet::MemoryPoint, 33);
    EXPECT_TRUE(MstData::TimeTicketMsts.empty());
    EXPECT_FALSE(GameController::IsTimeCommunicationSuccess);
    EXPECT_TRUE(log.Contains("generate_id 空 : セーブデータをローカルからロード"));
}

} // namespace

#include <gtest/gtest.h>

#include "boot/LoadTargets.h"
#include "engine/core/Log.h"
#include "presentation/SoundManager.h"
#include "progression/PointBoostManger.h"
#include "tests/play/OfferFixture.h"

namespace {

using Engine::DateTime;

class GameControllerOffersTest : public PlayTest::OfferFixture {
protected:
    void SetUp() override {
        OfferFixture::SetUp();
        LoadTargets::ResetToBuiltIn();
    }
    void TearDown() override {
        LoadTargets::ResetToBuiltIn();
        OfferFixture::TearDown();
    }
    PointBoostManger* AddBoost(PlayTest::PlayScene& s, int seconds) {
        Engine::GameObject* dialog = Engine::GameObject::Create("PointBoostDialog");
        auto* boost = dialog->AddComponent<PointBoostManger>();
        boost->SkillSecond = seconds;
        boost->gameController = s.controller;
        s.controller->pointBoostVidelDialog = boost;
        return boost;
    }
};

TEST_F(GameControllerOffersTest, PointGetMarkerNeedsTheServerClockAndShowsAtOnceForAFirstTimePlayer) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    GameController::ChoiseCupId = 1;
    Frames(2);
    EXPECT_FALSE(pointVideo->modelTrackingUis[0]->GetActiveSelf()) << "the boot's clock sync failed: no marker";
    GameController::IsTimeCommunicationSuccess = true;
    Frames(1);
    EXPECT_TRUE(pointVideo->modelTrackingUis[0]->GetActiveSelf()) << "never used: due at once";
}

struct IncomeCase {
    double income;
    double paid;
};

class PointGetVideoPayTest : public GameControllerOffersTest, public ::testing::WithParamInterface<IncomeCase> {};

TEST_P(PointGetVideoPayTest, OneHourWithTheServersStampOnceAndZeroIncomeStillConsumes) {
    const IncomeCase c = GetParam();
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    GameController::IsTimeCommunicationSuccess = true;
    GameController::ChoiseCupId = 1;
    Frames(2);
    server->ClearRequestLog();
    GameController::SecondGamePoint = c.income;
    GameController::GamePoint = 10;
    serverSeconds += 90; // the server's clock runs apart from the device's
    s.controller->PointGetVidelDialogActive();
    EXPECT_TRUE(pointVideo->myDialog->GetActiveSelf());
    s.controller->PointGetVideoShow();
    s.controller->PointGetVideoShow(); // a second tap: one video, one grant
    Settle();
    EXPECT_DOUBLE_EQ(GameController::GamePoint, 10 + c.paid);
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_EQ(Count("History/UseVideo"), 1);
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, DateTime(2026, 1, 1, 12, 1, 30));
    EXPECT_EQ(SaveData::LastPointGetVideoTime(), "01/01/2026 12:01:30");
    EXPECT_FALSE(pointVideo->myDialog->GetActiveSelf());
    EXPECT_FALSE(pointVideo->modelTrackingUis[0]->GetActiveSelf());
    EXPECT_TRUE(pointVideo->TimeCheck) << "reset: the next offer is an hour away";
}

INSTANTIATE_TEST_SUITE_P(Income, PointGetVideoPayTest, ::testing::Values(IncomeCase{2.5, 2.5 * 3600}, IncomeCase{0, 0}),
                         [](const auto& info) { return info.param.income > 0 ? "Earning" : "NoIncome"; });

TEST_F(GameControllerOffersTest, AFailedPointGetStampGrantsNothingAndTheRetryDoesNotAskForAnotherVideo) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    GameController::SecondGamePoint = 1;
    GameController::GamePoint = 0;
    s.controller->PointGetVidelDialogActive();
    UseServer("http://127.0.0.1:9"); // nobody answers
    s.controller->PointGetVideoShow();
    Settle();
    EXPECT_EQ(GameController::GamePoint, 0);
    EXPECT_TRUE(failureDialog->GetActiveSelf());
    EXPECT_TRUE(pointVideo->myDialog->GetActiveSelf()) << "the offer stays open";
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, DateTime{});
    const int shows = provider->ShowCount();

    UseServer(server->BaseUrl());
    s.controller->PointGetVideoShow();
    Settle();
    EXPECT_EQ(provider->ShowCount(), shows) << "the watched video is not asked for again";
    EXPECT_DOUBLE_EQ(GameController::GamePoint, 3600);
    EXPECT_EQ(SaveData::LastPointGetVideoSendFiler(), 0);
}

TEST_F(GameControllerOffersTest, TicketsAreSpentOnTheServerAndARefusedSpendingChangesNothing) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    GameController::SecondGamePoint = 1;
    GameController::GamePoint = 0;
    GameController::VideoTicket = 1; // a new player holds one ticket on the server
    s.controller->PointGetVidelDialogActive();
    s.controller->PointGetVideoReward(true);
    Settle();
    EXPECT_EQ(GameController::VideoTicket, 0) << "the server's count after the spending";
    EXPECT_DOUBLE_EQ(GameController::GamePoint, 3600);
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1);
    EXPECT_EQ(Count("History/UseVideo"), 0);

    // The server holds none now: success 0.
    GameController::VideoTicket = 5;
    s.controller->PointGetVidelDialogActive();
    s.controller->PointGetVideoReward(true);
    Settle();
    EXPECT_EQ(GameController::VideoTicket, 5) << "a refused spending leaves the count as it was";
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1) << "and sends no ticket history";
    EXPECT_DOUBLE_EQ(GameController::GamePoint, 3600);
    EXPECT_TRUE(failureDialog->GetActiveSelf());
}

TEST_F(GameControllerOffersTest, FreeBoostFollowsTheServersClockAndAtOnceAgainIsRefused) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    AddBoost(s, 30);
    Frames(2);
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 30).Forget();
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 30).Forget(); // double tap
    Settle();
    EXPECT_EQ(LoadTargets::BoostLastUseTime, DateTime(2026, 1, 1, 12, 0, 0));
    EXPECT_NEAR(s.autoPointGet->BoostTime, 30, 0.5);
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_FALSE(s.controller->pointBoostVidelDialog->GetGameObject()->GetActiveSelf());

    // The device clock runs 10 minutes ahead, the server's only 10 seconds: not free yet.
    Engine::Clock::Advance(Engine::TimeSpan::FromSeconds(700));
    serverSeconds += 10;
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 30).Forget();
    Settle();
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_LT(s.autoPointGet->BoostTime, 30.0f);
    EXPECT_FALSE(failureDialog->GetActiveSelf());

    serverSeconds += 600;
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 30).Forget();
    Settle();
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 2);
    EXPECT_GT(s.autoPointGet->BoostTime, 30.0f) << "added to the boost still running";
}

TEST_F(GameControllerOffersTest, BoostAfterAVideoIsRecordedThenRunsAndAFailedFreeUseStartsNothing) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    AddBoost(s, 45);
    Frames(2);
    s.controller->AutoThrowBoostVideoShow();
    Settle();
    EXPECT_EQ(Count("History/UseVideo"), 1);
    EXPECT_NEAR(s.autoPointGet->BoostTime, 45, 0.5);

    const float before = s.autoPointGet->BoostTime;
    const DateTime lastUse = LoadTargets::BoostLastUseTime;
    UseServer("http://127.0.0.1:9");
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 45).Forget();
    Settle();
    EXPECT_TRUE(failureDialog->GetActiveSelf());
    EXPECT_LE(s.autoPointGet->BoostTime, before);
    EXPECT_EQ(LoadTargets::BoostLastUseTime, lastUse);

    failureDialog->SetActive(false);
    GameController::VideoTicket = 1;
    UseServer(server->BaseUrl());
    s.controller->AutoThrowBoostVideoResultCheck(true, false, 45).Forget();
    Settle();
    EXPECT_EQ(GameController::VideoTicket, 0);
    EXPECT_GT(s.autoPointGet->BoostTime, 80.0f);
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1);
}

TEST_F(GameControllerOffersTest, PointDoublingAdvertDoublesWithoutALevelUpCheckAndAdvertsMuteTheSound) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    GameController::GamePoint = 1234;
    GameController::levelUpCheclFlag = false;
    bool raised = false;
    s.controller->AdRewardPoints();
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        raised = raised || GameController::levelUpCheclFlag;
    }
    EXPECT_DOUBLE_EQ(GameController::GamePoint, 2468);
    EXPECT_FALSE(raised);
    EXPECT_EQ(Count("UserProperty/UpdateUserPropertyData"), 1);

    SaveData::SetConfigBGM(1);
    SaveData::SetConfigSE(1);
    s.controller->VideoStartAction();
    EXPECT_TRUE(SoundManager::Mute::Bgm());
    EXPECT_TRUE(SoundManager::Mute::Se());
    s.controller->VideoCloseAction();
    EXPECT_FALSE(SoundManager::Mute::Bgm());
    EXPECT_FALSE(SoundManager::Mute::Se());
}

TEST_F(GameControllerOffersTest, AnEmptyUserIdWritesTheListsAndUploadsNothingButStillAsksForTheStamp) {
    PlayTest::OwnCups(2, 3);
    auto s = BuildScene(2);
    Frames(2);
    SaveData::SetGenerateId("");
    server->ClearRequestLog();
    Engine::LogCapture log;
    s.controller->DataSave();
    s.controller->ThrowPositionSave().Forget();
    Settle();
    EXPECT_FALSE(Sent("StageObje/UpdateCupTbl"));
    EXPECT_FALSE(Sent("StageObje/UpdateAllThrowPosition"));
    EXPECT_FALSE(Sent("UserProperty/UpdateUserPropertyData"));
    EXPECT_TRUE(Sent("User/UpdateUserTimeData"));
    EXPECT_FALSE(SaveData::PlayData::CupPlayDataSave().empty());
    EXPECT_EQ(SaveData::IsApplicationCloseSend(), 0);
}

} // namespace

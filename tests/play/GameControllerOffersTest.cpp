/*
 * Plays the video, ticket and free-use offers of the game controller against a test server and
 * checks what is paid, stamped, recorded and saved. A test sets up owned cups, builds the scene,
 * runs a few frames, triggers an offer and settles until the answers are in; then it compares the
 * wallet and the static state with the server's request counts. The server's time is moved by
 * hand, apart from the device's, to show which of the two decides. A small forwarding server loses
 * answers on purpose, and the last tests cover saving and its upload interval.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "engine/base/Log.h"
#include "presentation/SoundManager.h"
#include "progression/AirFlowManager.h"
#include "progression/PointBoostManger.h"
#include "state/GameClock.h"
#include "state/Wallet.h"
#include "tests/play/OfferFixture.h"

namespace {

using Engine::DateTime;

// Between the game and the server: forwards every request with its Idempotency-Key; while 'loseAnswers' is set
// it throws the server's answer away and answers 500 instead (the request was applied, the device never learns).
class LossyProxy {
public:
    // Binds first, so the port is known, then listens on a thread of its own. The constructor
    // returns only once the server is running, so BaseUrl can be used at once.
    explicit LossyProxy(std::string target) : target_(std::move(target)) {
        server_.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // A client of its own for each request, so handlers that run at the same time share no
            // connection.
            httplib::Client client(target_);
            httplib::Headers headers;
            if (req.has_header("Idempotency-Key"))
                headers.emplace("Idempotency-Key", req.get_header_value("Idempotency-Key"));
            auto answer = client.Post(req.path, headers, req.body, req.get_header_value("Content-Type"));
            // The check comes after the forwarding: the real server has already applied the
            // request when its answer is dropped. Checking earlier would test a request that never
            // arrived. An unreachable target also ends in 500.
            if (!answer || loseAnswers) {
                res.status = 500;
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, "application/octet-stream");
        });
        // Closes a connection after one request, so no idle connection is left open between
        // requests.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stopping makes the listening call return, and only then can the join finish. Destroying a
    // thread that is still joinable would terminate the program.
    ~LossyProxy() {
        server_.stop();
        thread_.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Atomic because the test sets it on its own thread while the proxy's handler threads read it.
    std::atomic<bool> loseAnswers{false};

private:
    std::string target_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class GameControllerOffersTest : public PlayTest::OfferFixture {
protected:
    void SetUp() override {
        OfferFixture::SetUp();
    }
    void TearDown() override {
        OfferFixture::TearDown();
    }
    // Replaces the scene's boost dialog with a fully wired one whose boost lasts the given number
    // of seconds. Call it after BuildScene, since it takes parts from the scene, and before the
    // frames that start it.
    PointBoostManger* AddBoost(PlayTest::PlayScene& s, int seconds) {
        Engine::GameObject* dialog = Engine::GameObject::Create("PointBoostDialog");
        auto* boost = dialog->AddComponent<PointBoostManger>();
        boost->SkillSecond = seconds;
        PlayTest::ScreenPieces pieces(dialog);
        // Reads the shop manager from the dialog still in place, so this has to come before the
        // next line swaps that dialog out.
        PlayTest::WireSkillDialog(*boost, pieces, s.controller, s.steps->pointBoostVidelDialog->shopManger.Get());
        s.steps->pointBoostVidelDialog = boost;
        return boost;
    }
};

TEST_F(GameControllerOffersTest, PointGetMarkerNeedsTheServerClockAndShowsAtOnceForAFirstTimePlayer) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    GameController::ChoiseCupId = 1;
    Frames(2);
    EXPECT_FALSE(pointVideo->modelTrackingUis[0]->GetActiveSelf()) << "the boot's clock sync failed: no marker";
    // Set by hand in place of a successful sync; the marker has to follow on the next frame
    // without rebuilding the scene.
    GameController::IsTimeCommunicationSuccess = true;
    Frames(1);
    EXPECT_TRUE(pointVideo->modelTrackingUis[0]->GetActiveSelf()) << "never used: due at once";
}

// The payment is one hour of income, without the 10 points already in the wallet: 2.5 a second
// makes 9000, for a balance of 9010.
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
    // Drops the requests of the start-up, so the counts below belong to this claim alone.
    server->ClearRequestLog();
    Wallet::SecondGamePoint = c.income;
    Wallet::GamePoint = 10;
    // The stamp must therefore read 12:01:30, a minute and a half past the server's noon; a stamp
    // from the device's clock would differ.
    serverSeconds += 90; // the server's clock runs apart from the device's
    s.controller->PointGetVidelDialogActive();
    EXPECT_TRUE(pointVideo->myDialog->GetActiveSelf());
    s.controller->PointGetVideoShow();
    s.controller->PointGetVideoShow(); // a second tap: one video, one grant
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 10 + c.paid);
    // One stamp and one history entry for two taps. The zero-income case expects the same, so an
    // offer that pays nothing is still used up.
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_EQ(Count("History/UseVideo"), 1);
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, DateTime(2026, 1, 1, 12, 1, 30));
    EXPECT_EQ(SaveData::LastPointGetVideoTime(), "01/01/2026 12:01:30");
    EXPECT_FALSE(pointVideo->myDialog->GetActiveSelf());
    EXPECT_FALSE(pointVideo->modelTrackingUis[0]->GetActiveSelf());
    EXPECT_TRUE(pointVideo->TimeCheck) << "reset: the next offer is an hour away";
}

// The name depends only on whether there is income, so a second earning case would need another
// naming rule.
INSTANTIATE_TEST_SUITE_P(Income, PointGetVideoPayTest, ::testing::Values(IncomeCase{2.5, 2.5 * 3600}, IncomeCase{0, 0}),
                         [](const auto& info) { return info.param.income > 0 ? "Earning" : "NoIncome"; });

// Game points are the device's: with nobody answering, the reward is paid at the device's time, once, and that
// time waits to be sent.
TEST_F(GameControllerOffersTest, AnUnansweredPointGetStampIsPaidOnTheDeviceOnce) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    Wallet::SecondGamePoint = 1;
    Wallet::GamePoint = 0;
    // Opened while the server still answers; only the claim itself meets the dead connection.
    s.controller->PointGetVidelDialogActive();
    UseServer("http://127.0.0.1:9"); // nobody answers
    s.controller->PointGetVideoShow();
    s.controller->PointGetVideoShow();
    Settle();
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 3600);
    // Silence from the server is no failure to the player here, unlike a refusal, which opens this
    // dialog and pays nothing.
    EXPECT_FALSE(failureDialog->GetActiveSelf());
    EXPECT_FALSE(pointVideo->myDialog->GetActiveSelf());
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, GameClock::NowTime());
    // 1 marks a stamp that still has to be sent; a claim the server has answered leaves 0.
    EXPECT_EQ(SaveData::LastPointGetVideoSendFiler(), 1);
}

TEST_F(GameControllerOffersTest, ARefusedPointGetStampGrantsNothingAndTheRetryDoesNotAskForAnotherVideo) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    Wallet::SecondGamePoint = 1;
    Wallet::GamePoint = 0;
    s.controller->PointGetVidelDialogActive();
    // Kept so that the retry can run under the account the server knows.
    const std::string id = SaveData::GenerateId();
    SaveData::SetGenerateId("0123456789abcdef0123456789abcdef"); // an account the server does not know: 403
    s.controller->PointGetVideoShow();
    Settle();
    EXPECT_EQ(Wallet::GamePoint, 0);
    EXPECT_TRUE(failureDialog->GetActiveSelf());
    EXPECT_TRUE(pointVideo->myDialog->GetActiveSelf()) << "the offer stays open";
    // An empty time means never claimed, so the refusal has not used up the offer.
    EXPECT_EQ(PointGetVideoManager::LastPointGetVideoCheckTime, DateTime{});
    // Taken after the first showing; an equal count after the retry proves that the finished video
    // was remembered through the refusal.
    const int shows = provider->ShowCount();

    SaveData::SetGenerateId(id);
    s.controller->PointGetVideoShow();
    Settle();
    EXPECT_EQ(provider->ShowCount(), shows) << "the watched video is not asked for again";
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 3600);
    EXPECT_EQ(SaveData::LastPointGetVideoSendFiler(), 0);
}

TEST_F(GameControllerOffersTest, TicketsAreSpentOnTheServerAndARefusedSpendingChangesNothing) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    Wallet::SecondGamePoint = 1;
    Wallet::GamePoint = 0;
    // Brings the device's count in line with the server's before the spending.
    Wallet::VideoTicket = 1; // a new player holds one ticket on the server
    s.controller->PointGetVidelDialogActive();
    // The argument chooses payment by ticket, so no video is shown or recorded.
    s.controller->PointGetVideoReward(true);
    Settle();
    EXPECT_EQ(Wallet::VideoTicket, 0) << "the server's count after the spending";
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 3600);
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1);
    EXPECT_EQ(Count("History/UseVideo"), 0);

    // The server holds none now: success 0.
    Wallet::VideoTicket = 5;
    // The device claims 5 tickets and the server has none. The server decides, so the local count
    // must neither allow the reward nor be reduced.
    s.controller->PointGetVidelDialogActive();
    s.controller->PointGetVideoReward(true);
    Settle();
    EXPECT_EQ(Wallet::VideoTicket, 5) << "a refused spending leaves the count as it was";
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1) << "and sends no ticket history";
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 3600);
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
    EXPECT_EQ(PointBoostManger::BoostLastUseTime, DateTime(2026, 1, 1, 12, 0, 0));
    // The tolerance is there because the boost already runs down while the frames settle.
    EXPECT_NEAR(s.autoPointGet->BoostTime, 30, 0.5);
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_FALSE(s.steps->pointBoostVidelDialog->GetGameObject()->GetActiveSelf());

    // The device clock runs 10 minutes ahead, the server's only 10 seconds: not free yet.
    Engine::Clock::Advance(Engine::TimeSpan::FromSeconds(700));
    serverSeconds += 10;
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 30).Forget();
    Settle();
    // Still the one stamp from the first use: the claim that came too early must not record a
    // second one.
    EXPECT_EQ(Count("User/UpdateUserTimeData"), 1);
    EXPECT_LT(s.autoPointGet->BoostTime, 30.0f);
    // Being too early is an ordinary answer, not an error, so no failure is shown.
    EXPECT_FALSE(failureDialog->GetActiveSelf());

    // The server's clock now stands 610 seconds after the first use, and the free boost is due
    // again; at 10 seconds it was not.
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
    // The video way: one history entry is recorded and the boost of 45 seconds runs.
    s.controller->AutoThrowBoostVideoShow();
    Settle();
    EXPECT_EQ(Count("History/UseVideo"), 1);
    EXPECT_NEAR(s.autoPointGet->BoostTime, 45, 0.5);

    // The remaining time may go on falling while the request fails, so the check below allows less
    // but not more.
    const float before = s.autoPointGet->BoostTime;
    const DateTime lastUse = PointBoostManger::BoostLastUseTime;
    UseServer("http://127.0.0.1:9");
    s.controller->AutoThrowBoostVideoResultCheck(false, false, 45).Forget();
    Settle();
    EXPECT_TRUE(failureDialog->GetActiveSelf());
    EXPECT_LE(s.autoPointGet->BoostTime, before);
    // An unanswered free use must leave the old stamp, or the player would lose the free boost
    // without having had it.
    EXPECT_EQ(PointBoostManger::BoostLastUseTime, lastUse);

    failureDialog->SetActive(false);
    Wallet::VideoTicket = 1;
    UseServer(server->BaseUrl());
    s.controller->AutoThrowBoostVideoResultCheck(true, false, 45).Forget();
    Settle();
    EXPECT_EQ(Wallet::VideoTicket, 0);
    // The new 45 seconds join what is left of the first 45, just under 90 together. The bound of
    // 80 leaves room for the time that has run off.
    EXPECT_GT(s.autoPointGet->BoostTime, 80.0f);
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1);
}

TEST_F(GameControllerOffersTest, ATicketSpendingWhoseAnswerWasLostIsRepeatedWithItsKeyAndTakenOnce) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    AddBoost(s, 30);
    Frames(2);
    LossyProxy proxy(server->BaseUrl());
    // From here requests pass through the proxy, while the counts are still those of the real
    // server behind it.
    UseServer(proxy.BaseUrl());
    Wallet::VideoTicket = 1; // the server holds the new player's one ticket
    proxy.loseAnswers = true;
    s.controller->AutoThrowBoostVideoResultCheck(true, false, 30).Forget();
    Settle(30);
    EXPECT_TRUE(failureDialog->GetActiveSelf());
    EXPECT_EQ(s.autoPointGet->BoostTime, 0) << "no answer, no boost";
    EXPECT_EQ(Count("UserProperty/VideoTicketUpdate"), 1) << "the server spent the ticket";

    failureDialog->SetActive(false);
    proxy.loseAnswers = false;
    // The same call as before. It has to send the key of the unanswered attempt; with a new key
    // the server would treat it as another spending.
    s.controller->AutoThrowBoostVideoResultCheck(true, false, 30).Forget();
    Settle(30);
    // A fresh spending would be refused (no ticket left); the repeat gets the first answer: success, 0 left.
    EXPECT_FALSE(failureDialog->GetActiveSelf());
    EXPECT_NEAR(s.autoPointGet->BoostTime, 30, 0.6);
    EXPECT_EQ(Wallet::VideoTicket, 0);
    // The history entry belongs to the successful answer, so the lost attempt adds none and the
    // repeat adds one.
    EXPECT_EQ(Count("History/UseVideoSkipTicket"), 1);
}

// The free air flow and the free boost share the server's clock but keep separate stamps, so using
// one must not use up the other.
TEST_F(GameControllerOffersTest, AFreeAirFlowStampsItsOwnTimeAndEveryCupDrawsBallsIn) {
    PlayTest::OwnCups(3, 1);
    auto s = BuildScene(3);
    Engine::GameObject* dialog = Engine::GameObject::Create("AirFlowDialog");
    auto* airFlow = dialog->AddComponent<AirFlowManager>();
    airFlow->SkillSecond = 20;
    PlayTest::ScreenPieces pieces(dialog);
    // The shop manager comes from the old dialog, so the wiring has to precede the replacement on
    // the next line.
    PlayTest::WireSkillDialog(*airFlow, pieces, s.controller, s.steps->airFlowGetVideoDialog->shopManger.Get());
    s.steps->airFlowGetVideoDialog = airFlow;
    std::vector<Engine::GameObject*> auras;
    // Gives the three cups an effect of their own, switched off at first, so that the skill alone
    // can turn it on.
    for (Cup* cup : s.cups) {
        cup->airFlowEffect = Engine::GameObject::Create("AirFlowEffect");
        cup->airFlowEffect->SetActive(false);
        auras.push_back(cup->airFlowEffect.Get());
    }
    Frames(2);
    serverSeconds += 45;
    airFlow->StartAirFlow();
    Settle();
    // The effect must show on the three cups, not just on the one in view.
    for (Engine::GameObject* aura : auras) EXPECT_TRUE(aura->GetActiveSelf());
    EXPECT_EQ(AirFlowManager::AirFlowLastUseTime, DateTime(2026, 1, 1, 12, 0, 45));
    EXPECT_EQ(PointBoostManger::BoostLastUseTime, DateTime{}) << "the boost's free use is its own";
    EXPECT_FALSE(dialog->GetActiveSelf());
}

TEST_F(GameControllerOffersTest, PointDoublingAdvertDoublesWithoutALevelUpCheckAndAdvertsMuteTheSound) {
    PlayTest::OwnCups(1, 1);
    auto s = BuildScene(1);
    Frames(2);
    Wallet::GamePoint = 1234;
    Wallet::levelUpCheclFlag = false;
    bool raised = false;
    s.controller->AdRewardPoints();
    // The flag is read after each frame, because one that is raised and cleared again in between
    // would be missed by a single look at the end.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        raised = raised || Wallet::levelUpCheclFlag;
    }
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 2468);
    EXPECT_FALSE(raised);
    EXPECT_EQ(Count("UserProperty/UpdateUserPropertyData"), 1);

    // With both settings at 1, the mute comes from the advert alone, and closing it has to bring
    // both sounds back.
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
    // Cleared after the start-up frames, so the checks below see only what the two saves send.
    server->ClearRequestLog();
    Engine::LogCapture log;
    s.controller->DataSave();
    s.controller->ThrowPositionSave().Forget();
    Settle();
    EXPECT_FALSE(Sent("StageObje/UpdateCupTbl"));
    EXPECT_FALSE(Sent("StageObje/UpdateAllThrowPosition"));
    EXPECT_FALSE(Sent("UserProperty/UpdateUserPropertyData"));
    EXPECT_TRUE(Sent("User/UpdateUserTimeData"));
    // The list is still written on the device, so progress is kept although it was not uploaded.
    EXPECT_FALSE(SaveData::PlayData::CupPlayDataSave().empty());
    EXPECT_EQ(SaveData::IsApplicationCloseSend(), 0);
}

// A save inside the upload interval uploads nothing, so the device copies must carry what changed since and say
// they are newer than the server's, also when the upload that took the interval ends after that save.
TEST_F(GameControllerOffersTest, ASaveInsideTheUploadIntervalKeepsTheDeviceCopiesNewerThanTheServers) {
    PlayTest::OwnCups(1, 3);
    auto s = BuildScene(1);
    Frames(2);
    GameClock::Reset(); // the interval is free
    server->ClearRequestLog();
    s.controller->DataSave(); // takes the interval; its upload's answers come in later frames
    // Changes the level from 3 to 30 while the first upload, which carries the 3, is still under
    // way.
    UserData::CupLevelList[0].level = 30;
    s.controller->DataSave(); // inside the interval: on the device only
    // 1 says that the device copy is newer than the server's.
    EXPECT_EQ(SaveData::CommunicationErrorSave(), 1);
    // The saved text joins cup id and level: cup 1 at level 30.
    EXPECT_EQ(SaveData::PlayData::CupPlayDataSave(), "1_30");
    // Lets the first upload finish. Its success must not clear the mark, since what it delivered
    // is older than the copy on the device.
    Settle();
    EXPECT_EQ(Count("StageObje/UpdateCupTbl"), 1);
    EXPECT_EQ(SaveData::CommunicationErrorSave(), 1) << "the earlier upload carried level 3, not 30";
    EXPECT_EQ(SaveData::PlayData::CupPlayDataSave(), "1_30");
}

} // namespace

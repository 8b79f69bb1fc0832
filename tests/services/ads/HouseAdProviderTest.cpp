/*
 * Plays house adverts from the HTTP inventory to the close button. The provider fetches the list
 * from an embedded server or a stub, a rewarded slot or an interstitial asks for a show, and the
 * HouseAdSession counts down while the content's screen offers a button the tests press. Because
 * requests run in lockstep, answers arrive at known frames and the tests can measure time as 60
 * frames to the second. The rules, provider, screen builder, lockstep mode and audio volume are
 * process-wide, so SetUp installs them and TearDown puts them back.
 */
#include "services/ads/HouseAdProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/HouseAdScreen.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "net/WebRequest.h"
#include "server/EmbeddedServer.h"
#include "services/ads/AdInterstitial.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdRewardManager.h"
#include "services/ads/HouseAdSession.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Lumo4::Ad::AdManager;

AdManager::AdInfoMpo Rule(int spot) {
    AdManager::AdInfoMpo r;
    r.spot = spot;
    r.type = 1;
    r.percent = 100;
    return r;
}

// Our own advert provider against a real game server (or a stand-in that answers badly), with the advert's
// screen built by the content, in lockstep: a request sent in one frame is answered in the next.
class HouseAdFlowTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        Engine::Application::Instance().SetForcedNotReachable(false);
        Engine::Random::InitState(7);
        Lumo4::Network::WebRequest::SetLockstep(true);
        rules = std::make_unique<AdManager>("http://127.0.0.1:9", std::vector{Rule(1), Rule(2)}, "");
        AdManager::SetCurrent(rules.get());
        Ad::HouseAdProvider::SetScreenBuilder(Content::BuildHouseAdScreen);
        // A volume other than full lets a test tell the player's restored setting from a plain
        // reset to 1.
        Engine::AudioListener::SetVolume(0.8f);
    }
    void TearDown() override {
        AdManager::SetCurrent(nullptr);
        Ad::AdProvider::SetCurrent(nullptr);
        Ad::HouseAdProvider::SetScreenBuilder(nullptr);
        // Requests are dropped before the engine is torn down, so no answer is left to arrive for
        // objects that are gone.
        Lumo4::Network::WebRequest::AbortAll();
        EngineFixture::TearDown();
        Lumo4::Network::WebRequest::SetLockstep(false);
        Engine::AudioListener::SetVolume(1);
        Engine::KeyValueStore::Instance().DeleteAll();
    }

    // Call this before the rewards or the interstitial are made, since their first load goes to
    // the provider that is current at that time.
    void UseServer(const std::string& baseUrl) {
        Ad::AdProvider::SetCurrent(std::make_unique<Ad::HouseAdProvider>(baseUrl));
    }

    // The manager is also kept in the fixture so that Play can step it. A second call replaces
    // that pointer, and Play then steps only the newer one.
    AdRewardManager* MakeRewards() {
        auto* o = Engine::GameObject::Create("GameController");
        rewards = o->AddComponent<AdRewardManager>();
        auto slot = std::make_unique<AdReward>();
        slot->spot = 2;
        rewards->adRewardList.push_back(std::move(slot));
        rewards->Initialize();
        return rewards;
    }

    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (rewards) rewards->AdRewardUpdate();
            Frames(1);
        }
    }

    // Null covers both no advert on screen and a button that is there but inactive, so to a test
    // it means that the player cannot close the advert now.
    static Engine::Button* CloseButton() {
        Engine::GameObject* o = Engine::GameObject::Find("HouseAd/HouseAdCanvas/CloseButton");
        return o && o->GetActiveInHierarchy() ? o->GetComponent<Engine::Button>() : nullptr;
    }

    // A Journal lives for one test or one case of a loop, and the closures point into it. The
    // component holding them must be closed or destroyed before that scope ends.
    struct Journal {
        std::vector<std::string> calls;
        std::function<void()> Note(std::string what) {
            return [this, what] { calls.push_back(what); };
        }
    };

    std::unique_ptr<AdManager> rules;
    // The game object owns the component. Whoever destroys that object must also null this
    // pointer, or Play would step a dead manager.
    AdRewardManager* rewards = nullptr;
};

TEST_F(HouseAdFlowTest, ARewardedAdvertFromTheServerCountsDownInGameTimeRewardsOnceAndCloses) {
    TosswayServer::EmbeddedServer::Options options;
    // RequestLog is read below to count the fetches, so the log has to be switched on before the
    // server is built.
    options.keepRequestLog = true;
    options.threads = 2;
    TosswayServer::EmbeddedServer server(options);
    server.Start();
    UseServer(server.BaseUrl());
    MakeRewards();
    // Loading spans several frames, since the request goes out in one and its answer is handled in
    // a later one.
    Play(3);
    ASSERT_TRUE(rewards->Slot(0)->IsLoaded());
    EXPECT_EQ(server.RequestLog(), (std::vector<std::string>{"Ad/GetHouseAdList"}));

    Journal j;
    rewards->RewardStart(0, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
    Play(2);
    Ad::HouseAdSession* session = Ad::HouseAdSession::Current();
    ASSERT_NE(session, nullptr) << "the advert is on screen";
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(Engine::AudioListener::GetVolume(), 0.0f) << "muted while the advert shows";
    const int length = session->advert.seconds;
    EXPECT_GT(length, 1);
    ASSERT_NE(CloseButton(), nullptr) << "a rewarded advert can be left at any time";

    // Game time: at half speed the count-down takes twice the frames.
    Engine::Time::SetTimeScale(0.5f);
    const float before = session->Elapsed();
    // Sixty frames are one real second. At scale 0.5 they add 0.5 s to Elapsed, as much as 30
    // frames at full speed.
    Play(60);
    EXPECT_NEAR(session->Elapsed() - before, 0.5f, 0.01f) << "a real second at half speed is half a game second";
    Engine::Time::SetTimeScale(1);
    // About 30 frames' worth has been counted so far. With a length of 15 s, or 900 frames, this
    // plays 860 and stops near 890, just short of the end; the next 20 pass it at about 910. The
    // margin of 10 frames on each side absorbs the frame or two the show itself took.
    Play(length * 60 - 40);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start"})) << "no reward before the count-down ends";
    Play(20);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start", "reward"}));
    Play(120);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start", "reward"})) << "the reward comes once; the advert stays";

    // The session is looked up afresh after this click, because the old pointer must not be used
    // once the advert has closed.
    CloseButton()->onClick.Invoke();
    Play(2);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start", "reward", "close"}));
    EXPECT_EQ(Ad::HouseAdSession::Current(), nullptr);
    EXPECT_FLOAT_EQ(Engine::AudioListener::GetVolume(), 0.8f) << "the player's volume is back";
    Play(2);
    EXPECT_TRUE(rewards->Slot(0)->IsLoaded()) << "the next advert is loaded from the server";
    // One request was the first load and the other the reload after the close; showing the advert
    // fetched nothing.
    EXPECT_EQ(server.RequestLog().size(), 2u);
    Lumo4::Network::WebRequest::AbortAll(); // our keep-alive connections, so the server stops at once
    server.Stop();
}

TEST_F(HouseAdFlowTest, ClosingARewardedAdvertBeforeTheEndGrantsNothing) {
    TosswayServer::EmbeddedServer server(TosswayServer::EmbeddedServer::Options{});
    server.Start();
    UseServer(server.BaseUrl());
    MakeRewards();
    Play(3);
    Journal j;
    rewards->RewardStart(0, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
    // Two frames bring the advert up and 120 more run two seconds of its count-down, which is not
    // yet enough for the reward.
    Play(2 + 120);
    ASSERT_NE(CloseButton(), nullptr);
    CloseButton()->onClick.Invoke();
    // A minute of frames gives a count-down wrongly left running after the close time to grant a
    // late reward.
    Play(60 * 60);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start", "close"}));
    Lumo4::Network::WebRequest::AbortAll(); // our keep-alive connections, so the server stops at once
    server.Stop();
}

TEST_F(HouseAdFlowTest, AnInventoryThatCannotBeHadIsAFailedLoadAndTheCallersFailurePathRuns) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* reason; // a piece of the logged failure
    };
    // Each reply breaks one condition of a usable inventory: the status, a non-empty list, valid
    // JSON, the list's presence, and a length that is both given and within bounds. In the last
    // two cases one bad advert is enough to fail the whole load.
    const std::vector<Case> cases = {
        {"server error", 500, "", "500"},
        {"empty inventory", 200, R"({"ver":1,"ads":[]})", "empty"},
        {"not JSON", 200, "{\"ads\": [", "not JSON"},
        {"no advert list", 200, R"({"ver":1})", "no list"},
        {"an advert without a length", 200, R"({"ads":[{"id":"a","kind":"room","title":"t","body":"b"}]})",
         "seconds"},
        {"a length of a day", 200, R"({"ads":[{"id":"a","kind":"room","title":"t","body":"b","seconds":86400,"skip":1}]})",
         "seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetTest::HttpServer stub;
        stub.SetReply({c.status, c.body});
        UseServer(stub.BaseUrl());
        // The capture starts before the slot is made, because the reason is logged during the
        // first load, not at the later request.
        Engine::LogCapture log;
        MakeRewards();
        Play(3);
        EXPECT_TRUE(rewards->Slot(0)->LoadFailed());
        EXPECT_TRUE(log.Contains(c.reason)) << "the reason is logged";
        Journal j;
        // The slot has no advert, so the request tries the same stub once more. That second
        // failure is what reaches the caller, as a single fail without a start or close.
        rewards->RewardStart(0, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
        Play(4);
        EXPECT_EQ(j.calls, (std::vector<std::string>{"fail"}));
        EXPECT_EQ(Ad::HouseAdSession::Current(), nullptr);
        Engine::GameObject::Destroy(rewards->GetGameObject());
        rewards = nullptr;
        Frames(1);
    }
}

// Both passes use a port where nothing listens. The first is told that there is no network, the
// second believes there is one and has its connection refused; the caller must not see a
// difference.
TEST_F(HouseAdFlowTest, WithoutANetworkOrAServerTheLoadFailsAndTheCallerGoesOn) {
    for (const bool reachable : {false, true}) {
        SCOPED_TRACE(reachable ? "nothing listens" : "no network");
        Engine::Application::Instance().SetForcedNotReachable(!reachable);
        UseServer("http://127.0.0.1:" + std::to_string(NetTest::UnusedPort()));
        MakeRewards();
        Play(3);
        Journal j;
        rewards->RewardStart(0, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
        Play(4);
        EXPECT_EQ(j.calls, (std::vector<std::string>{"fail"}));
        Engine::GameObject::Destroy(rewards->GetGameObject());
        rewards = nullptr;
        Frames(1);
    }
    Engine::Application::Instance().SetForcedNotReachable(false);
}

TEST_F(HouseAdFlowTest, AnInterstitialCanBeClosedOnlyAfterItsSkipDelay) {
    TosswayServer::EmbeddedServer server(TosswayServer::EmbeddedServer::Options{});
    server.Start();
    UseServer(server.BaseUrl());
    // The spot stays at the component's default, so the fixture's rules have to include that one
    // for the advert to show.
    auto* interstitial = Engine::GameObject::Create("Interstitial")->AddComponent<AdInterstitial>();
    Frames(3);
    ASSERT_TRUE(interstitial->IsLoaded());
    Journal j;
    interstitial->ShowInterstitial(j.Note("close"), nullptr);
    Frames(2);
    Ad::HouseAdSession* session = Ad::HouseAdSession::Current();
    ASSERT_NE(session, nullptr);
    const int skip = session->advert.skip;
    ASSERT_GT(skip, 0);
    EXPECT_EQ(CloseButton(), nullptr) << "no close before the skip delay";
    // Asking the session directly must not get round the delay: the close action is still absent
    // after the frames below.
    session->Close();
    // With a skip delay of 5 s this plays 290 of 300 frames, so the button is still hidden. The 12
    // that follow carry the session past 300, counting the frames played since the show.
    Frames(skip * 60 - 10);
    EXPECT_EQ(CloseButton(), nullptr);
    EXPECT_TRUE(j.calls.empty());
    Frames(12);
    ASSERT_NE(CloseButton(), nullptr);
    CloseButton()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"close"}));
    EXPECT_LT(interstitial->timeCheck, 1.0f);
    Lumo4::Network::WebRequest::AbortAll(); // our keep-alive connections, so the server stops at once
    server.Stop();
}

} // namespace

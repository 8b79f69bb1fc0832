/*
 * Drives the rewarded slots and the interstitial frame by frame on a provider whose options force
 * a failed load, a failed show or a skipped reward. A test makes a request, plays frames and
 * compares the ordered strings its callbacks wrote to a Journal, while the provider's counters
 * tell how many loads and shows took place. The current manager and provider are process-wide, so
 * the fixture installs them before a component exists and removes them afterwards. Rewarded slots
 * need AdRewardUpdate in every frame; the interstitial lives on the engine's frames alone.
 */
#include "services/ads/AdRewardManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SaveData.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "services/ads/AdInterstitial.h"
#include "services/ads/AdManager.h"
#include "services/ads/InstantAdProvider.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Lumo4::Ad::AdManager;

AdManager::AdInfoMpo Rule(int spot, int percent) {
    AdManager::AdInfoMpo r;
    r.spot = spot;
    r.type = 1;
    r.percent = percent;
    return r;
}

// Adverts on a provider the test steers, obeying rules that permit spot 2 always and nothing at spot 9.
class AdSlotsTest : public TestSupport::EngineFixture {
protected:
    // The store is wiped and the random state fixed before the manager is built, so neither saved
    // values nor chance from an earlier test can decide whether an advert shows.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        Engine::Random::InitState(5);
        auto owned = std::make_unique<Ad::InstantAdProvider>();
        // The raw pointer is taken before the move, as owned is empty afterwards. It is valid only
        // until TearDown replaces the current provider.
        provider = owned.get();
        Ad::AdProvider::SetCurrent(std::move(owned));
        // The fixture keeps ownership and SetCurrent gets a bare pointer, so TearDown has to clear
        // it before the manager dies with the fixture.
        manager = std::make_unique<AdManager>("http://127.0.0.1:9", std::vector{Rule(1, 100), Rule(2, 100)}, "");
        AdManager::SetCurrent(manager.get());
    }
    void TearDown() override {
        AdManager::SetCurrent(nullptr);
        Ad::AdProvider::SetCurrent(nullptr);
        EngineFixture::TearDown();
        Engine::KeyValueStore::Instance().DeleteAll();
    }

    // A slot's position in the list is the id that RewardStart and Slot take: {2, 2, 2, 2} gives
    // ids 0 to 3, all at spot 2. The list is filled before Initialize so that it finds the slots
    // in place.
    AdRewardManager* MakeRewards(std::vector<int> spots) {
        auto* o = Engine::GameObject::Create("GameController");
        auto* m = o->AddComponent<AdRewardManager>();
        for (int spot : spots) {
            auto slot = std::make_unique<AdReward>();
            slot->spot = spot;
            m->adRewardList.push_back(std::move(slot));
        }
        m->Initialize();
        return m;
    }

    // Runs frames with the rewarded slots' per-frame step, as the game controller does.
    void Play(AdRewardManager* m, int frames) {
        for (int i = 0; i < frames; ++i) {
            m->AdRewardUpdate();
            Frames(1);
        }
    }

    // The callbacks a caller passes, recording what ran in order.
    struct Journal {
        // Note's closure holds a pointer to this Journal, so the Journal must stay where it is and
        // outlive every callback that can still run.
        std::vector<std::string> calls;
        std::function<void()> Note(std::string what) {
            return [this, what] { calls.push_back(what); };
        }
    };

    Ad::InstantAdProvider* provider = nullptr;
    std::unique_ptr<AdManager> manager;
};

TEST_F(AdSlotsTest, ARewardedVideoStartsRewardsOnceAndClosesThenLoadsAFreshAdvert) {
    AdRewardManager* m = MakeRewards({2, 2, 2, 2});
    Play(m, 2);
    ASSERT_TRUE(m->Slot(3)->IsLoaded());
    Journal j;
    m->RewardStart(AdRewardManager::DiamondVideo, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
    EXPECT_TRUE(j.calls.empty()) << "nothing runs inside the request";
    Play(m, 5);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start", "reward", "close"}));
    EXPECT_EQ(provider->ShowCount(), 1);
    EXPECT_TRUE(m->Slot(3)->IsLoaded()) << "a fresh advert is loaded for the next request";
    Play(m, 30);
    EXPECT_EQ(j.calls.size(), 3u) << "the reward is granted once";

    Journal again;
    // A null start action is skipped and the failure action may be left out, so the record begins
    // with the reward.
    m->RewardStart(AdRewardManager::DiamondVideo, again.Note("reward"), nullptr, again.Note("close"));
    Play(m, 5);
    EXPECT_EQ(again.calls, (std::vector<std::string>{"reward", "close"}));
    EXPECT_EQ(j.calls.size(), 3u) << "the first caller's callbacks are not run again";
}

// Each case blocks the request at a different stage: the rule, the id, the load or the show. None
// of them may grant the reward.
TEST_F(AdSlotsTest, EveryWayOfGettingNoVideoRunsOnlyTheFailurePath) {
    struct Case {
        const char* name;
        int spot;
        int id;
        bool failLoad, failShow;
    };
    const Case cases[] = {
        {"the rules refuse the spot", 9, 0, false, false},
        {"an id outside the list", 2, 7, false, false},
        {"no fill", 2, 0, true, false},
        {"the advert cannot be shown", 2, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning all options at once keeps a failure set for one case from leaking into the
        // next.
        provider->GetOptions() = {c.failLoad, c.failShow, false};
        AdRewardManager* m = MakeRewards({c.spot});
        Play(m, 2);
        Journal j;
        m->RewardStart(c.id, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
        Play(m, 6);
        // A show failure comes after the start action (the video was about to show): its close pairs the start.
        const std::vector<std::string> expected =
            c.failShow ? std::vector<std::string>{"start", "close", "fail"} : std::vector<std::string>{"fail"};
        EXPECT_EQ(j.calls, expected);
        // The manager goes while j is still in scope, and the frame that follows lets the engine
        // deal with the destruction before the next case creates its own GameController.
        Engine::GameObject::Destroy(m->GetGameObject());
        Frames(1);
    }
}

// A failed load is not final. The request finds the slot empty, starts another load and waits over
// the next frames for it to finish, so the caller sees only the reward and the close.
TEST_F(AdSlotsTest, ASlotWhoseLoadFailedLoadsAgainForTheNextRequest) {
    provider->GetOptions().failLoad = true;
    AdRewardManager* m = MakeRewards({2});
    Play(m, 2);
    EXPECT_TRUE(m->Slot(0)->LoadFailed());
    provider->GetOptions().failLoad = false; // the network is back
    Journal j;
    m->RewardStart(0, j.Note("reward"), nullptr, j.Note("close"), j.Note("fail"));
    Play(m, 6);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"reward", "close"}));
    EXPECT_EQ(provider->LoadCount(), 3) << "first load, the request's reload, the fresh advert after the close";
}

// Skipping the reward is not a failure: the start is still paired with a close, and the failure
// action stays silent.
TEST_F(AdSlotsTest, ClosingBeforeTheEndGrantsNothingButStillCloses) {
    provider->GetOptions().skipReward = true;
    AdRewardManager* m = MakeRewards({2});
    Play(m, 2);
    Journal j;
    m->RewardStart(0, j.Note("reward"), j.Note("start"), j.Note("close"), j.Note("fail"));
    Play(m, 5);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"start", "close"}));
}

TEST_F(AdSlotsTest, ASecondRequestBeforeTheShowReplacesTheCallbacks) {
    // The failed first load leaves the slot empty, so both requests below arrive while there is
    // nothing to show. With an advert already loaded they would not share the wait for a reload.
    provider->GetOptions().failLoad = true;
    AdRewardManager* m = MakeRewards({2});
    Play(m, 2);
    provider->GetOptions().failLoad = false;
    Journal first, second;
    m->RewardStart(0, first.Note("reward"), nullptr, first.Note("close"));
    m->RewardStart(0, second.Note("reward"), nullptr, second.Note("close"));
    Play(m, 6);
    // The replaced caller hears nothing at all, not even its close, so code that waits for that
    // close must not issue a second request.
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, (std::vector<std::string>{"reward", "close"}));
}

class AdInterstitialTest : public AdSlotsTest {
protected:
    AdInterstitial* MakeInterstitial(int spot) {
        auto* o = Engine::GameObject::Create("Interstitial");
        auto* a = o->AddComponent<AdInterstitial>();
        // The spot has to be set before the first frame, because Start uses it when it creates the
        // advert.
        a->spot = spot;
        Frames(3); // Start creates and loads it
        return a;
    }
};

TEST_F(AdInterstitialTest, TheIntervalSinceTheLastCloseDecidesWhetherOneShows) {
    SaverSaveData::SetAdInterstitialWaitSecond(60);
    AdInterstitial* a = MakeInterstitial(1);
    ASSERT_TRUE(a->IsLoaded());
    // This equals the wait set above and no frame runs before the request, so the test also fixes
    // that reaching the interval exactly is enough.
    a->timeCheck = 60;
    Journal j;
    a->ShowInterstitial(j.Note("close"), j.Note("unused"));
    EXPECT_TRUE(j.calls.empty()) << "shown: the close action waits for the advert";
    Frames(3);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"close"}));
    EXPECT_EQ(provider->ShowCount(), 1);
    EXPECT_LT(a->timeCheck, 1.0f) << "the interval restarts at the close";

    Frames(600); // 10 s of real time
    Journal early;
    a->ShowInterstitial(early.Note("close"), nullptr);
    EXPECT_EQ(early.calls, (std::vector<std::string>{"close"})) << "10 s after the last close: at once, no advert";
    EXPECT_EQ(provider->ShowCount(), 1);
}

TEST_F(AdInterstitialTest, WithoutAPermittingRuleOrALoadedAdvertTheCallerGoesOnAtOnce) {
    // A wait of 0 rules out the interval as the reason for not showing, which leaves the missing
    // rule and the missing advert. No frame is played after either request, so both close actions
    // must run inside ShowInterstitial.
    SaverSaveData::SetAdInterstitialWaitSecond(0);
    AdInterstitial* refused = MakeInterstitial(9);
    Journal j;
    refused->ShowInterstitial(j.Note("refused"), nullptr);
    provider->GetOptions().failLoad = true;
    AdInterstitial* unloaded = MakeInterstitial(1);
    ASSERT_FALSE(unloaded->IsLoaded());
    unloaded->ShowInterstitial(j.Note("not loaded"), nullptr);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"refused", "not loaded"}));
    EXPECT_EQ(provider->ShowCount(), 0);
}

} // namespace

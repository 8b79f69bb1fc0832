/*
 * Checks how the ad manager picks an ad type for a spot and which list of rules it goes by. The
 * constructor's default rules are stored as the cache in the key-value store, and LoadAd asks the
 * server for a list that may take their place. GetAdType draws at random among the rules of a spot
 * by their percent and gives -1 when none applies. The key-value store, the random state and the
 * reachability switch are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include "services/ads/AdManager.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/WebRequest.h"
#include "net/records/RecordCodec.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Lumo4::Ad::AdManager;
using Rule = AdManager::AdInfoMpo;

// The version fields are filled in so that the cache test can show them missing from what is
// stored.
Rule MakeRule(int spot, int type, int percent) {
    Rule r;
    r.ver = 1;
    r.app_ver = "0.0.1";
    r.spot = spot;
    r.type = type;
    r.percent = percent;
    return r;
}

class AdManagerTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        // A fixed seed makes the draws the same in each run, so the bounds on the counts cannot
        // fail by chance now and then.
        Engine::Random::InitState(3);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Done here and not in the test that sets it, so that it is also undone when an assertion
        // ends that test early.
        Engine::Application::Instance().SetForcedNotReachable(false);
        Engine::KeyValueStore::Instance().DeleteAll();
    }
    // Counts how many draws gave the type. Passing -1 counts the draws that gave no ad.
    static int Count(const AdManager& m, int spot, int type, int draws) {
        int n = 0;
        for (int i = 0; i < draws; ++i) n += m.GetAdType(spot) == type;
        return n;
    }
};

TEST_F(AdManagerTest, DefaultRulesAlwaysAllowSpotTwoAndSpotOneAboutHalfTheTime) {
    AdManager m("http://127.0.0.1:9", {MakeRule(1, 1, 50), MakeRule(2, 1, 100)}, "TosswayAd");
    EXPECT_EQ(Count(m, 2, 1, 1000), 1000);
    const int half = Count(m, 1, 1, 4000);
    // At 50 percent, 4000 draws should give about 2000 with a standard deviation near 32, so the
    // bounds of 200 either way are wide.
    EXPECT_GT(half, 1800);
    EXPECT_LT(half, 2200);
    EXPECT_EQ(Count(m, 3, -1, 100), 100);
    // 30 and 70 add up to 100, so no draw may fall between the two rules and give -1.
    AdManager split("http://127.0.0.1:9", {MakeRule(1, 4, 30), MakeRule(1, 5, 70)}, "");
    int covered = 0;
    for (int i = 0; i < 2000; ++i) {
        const int t = split.GetAdType(1);
        covered += t == 4 || t == 5;
    }
    EXPECT_EQ(covered, 2000) << "the two rules cover spot 1";
    EXPECT_EQ(AdManager("http://127.0.0.1:9", {}, "").GetAdType(1), -1);
}

TEST_F(AdManagerTest, TheDefaultsBecomeTheCacheWhichKeepsOnlyWhatTravels) {
    AdManager m("http://127.0.0.1:9", {MakeRule(1, 1, 50), MakeRule(2, 1, 100)}, "TosswayAd");
    const std::string stored = Engine::KeyValueStore::Instance().GetString(m.CacheStoreKey());
    // Only the start of the text is compared. The rules can be seen in it as 1,1,50 and 2,1,100:
    // spot, type and percent.
    EXPECT_EQ(stored.rfind("146,146,147,1,1,50,147,2,1,100,0", 0), 0u) << stored;
    const auto cached = m.GetCache();
    ASSERT_TRUE(cached && cached->AdInfoes);
    const Rule& first = *(*cached->AdInfoes)[0];
    EXPECT_EQ(first.spot, 1);
    EXPECT_EQ(first.percent, 50);
    // MakeRule had set version 1 and an app version. Neither is stored, so they come back as 0 and
    // empty.
    EXPECT_EQ(first.ver, 0);
    EXPECT_FALSE(first.app_ver);
}

TEST_F(AdManagerTest, ACorruptCacheIsDeletedAndTheDefaultsReplaceIt) {
    AdManager first("http://127.0.0.1:9", {MakeRule(2, 1, 100)}, "TosswayAd");
    Engine::KeyValueStore::Instance().SetString(first.CacheStoreKey(), "146,300,1");
    // Reading a broken cache both throws and deletes the entry, so the same bad text cannot fail a
    // second read.
    EXPECT_THROW(first.GetCache(), std::runtime_error);
    EXPECT_FALSE(Engine::KeyValueStore::Instance().HasKey(first.CacheStoreKey()));
    Engine::KeyValueStore::Instance().SetString(first.CacheStoreKey(), "1,2,x");
    // The capture must begin before the constructor runs, because that is where the broken text is
    // met. There it costs one logged error and no exception.
    Engine::LogCapture log;
    AdManager second("http://127.0.0.1:9", {MakeRule(2, 1, 100)}, "TosswayAd");
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(second.GetCache().has_value()) << "the defaults were stored again";
}

TEST_F(AdManagerTest, AFailedLoadKeepsTheCachedListAndFails) {
    Engine::Application::Instance().SetForcedNotReachable(true);
    AdManager m("http://127.0.0.1:9", {MakeRule(2, 1, 100)}, "TosswayAd");
    Engine::Task<void> load = m.LoadAd();
    Frames(2);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_TRUE(load.IsFaulted());
    load.Forget();
    EXPECT_EQ(m.GetAdType(2), 1);
}

// The server's list replaces the cache only when its version is newer than the cached one.
TEST_F(AdManagerTest, AnAnswerOfTheCachedVersionKeepsTheCacheAndANewerOneReplacesIt) {
    Lumo4::Network::WebRequest::SetLockstep(true);
    NetTest::HttpServer server;
    AdManager m(server.BaseUrl(), {MakeRule(2, 1, 100)}, "TosswayAd");
    m.SetDataVer(3);
    // Builds an encoded list with a single rule. Its 100 percent takes chance out of the checks,
    // and type 7 occurs in no default rule, so a 7 can come only from the server.
    auto answer = [](int ver, int spot) {
        AdManager::AdInfoesMpo list;
        list.ver = ver;
        Rule r;
        r.spot = spot;
        r.type = 7;
        r.percent = 100;
        list.AdInfoes = std::vector<std::optional<Rule>>{r};
        return TosswayWebAPI::ServerShared::Encode(list);
    };
    // The reply has to be in place before LoadAd sends its request. The frames then let the
    // request and the task finish.
    auto load = [&](int ver, int spot) {
        server.SetReply({200, answer(ver, spot)});
        Engine::Task<void> task = m.LoadAd();
        Frames(2);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.IsFaulted());
    };

    // The answer is valid and the load succeeds, but 3 is not newer than 3, so its rule for spot 5
    // is dropped.
    load(3, 5);
    EXPECT_EQ(m.GetAdType(5), -1) << "ver 3 with DataVer 3: the cached list stays in force";
    EXPECT_EQ(m.GetAdType(2), 1);
    EXPECT_EQ(m.DataVer(), 3);

    load(4, 5);
    EXPECT_EQ(m.GetAdType(5), 7) << "ver 4: the answer is in force";
    // The newer list replaces the old one whole and is not merged with it, so the default rule for
    // spot 2 is gone.
    EXPECT_EQ(m.GetAdType(2), -1);
    EXPECT_EQ(m.DataVer(), 4);
    const auto cached = m.GetCache();
    ASSERT_TRUE(cached && cached->AdInfoes);
    EXPECT_EQ((*cached->AdInfoes)[0]->spot, 5) << "and the cache";
    // The version rose to 4 only with the answer, so the last request still carried 3.
    EXPECT_EQ(server.Requests().back().params.find("ver")->second, "3") << "asked with the version it held";
    // Lockstep is a static setting of WebRequest and would carry over into later tests.
    Lumo4::Network::WebRequest::AbortAll();
    Lumo4::Network::WebRequest::SetLockstep(false);
}

} // namespace

// The free-diamond grant against the real server: an answer lost on the way back leaves the grant owed on the
// device; its repeat carries the first request's Idempotency-Key, so the server pays the video once even when
// the repeat comes after the interval that would allow a new grant.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "data/SaveData.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "net/controllers/ShopController.h"
#include "net/controllers/UserController.h"
#include "net/controllers/UserPropertyController.h"
#include "progression/DiamondShopManager.h"
#include "server/EmbeddedServer.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneBuilder.h"
#include "tests/support/TempDir.h"

namespace {

class DiamondGrantRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayTest::ResetWorld();
        Engine::SceneManager::RegisterScene("Test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate("Test");
        Engine::Clock::UseVirtualClock(Engine::DateTime(2026, 1, 1, 12, 0, 0));
        folder = std::make_unique<TestSupport::TempDir>("diamond-grant");
        TosswayServer::EmbeddedServer::Options options;
        options.databasePath = (folder->path() / "server.sqlite3").string();
        options.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(serverSeconds.load()));
        };
        options.threads = 2;
        server = std::make_unique<TosswayServer::EmbeddedServer>(options);
        server->Start();
        Url url;
        url.webAPI.android = url.webAPI.debug = server->BaseUrl();
        Url::SetInstance(url);
        auto registered =
            WebAPI::UserController(Url::WebAPI()).Register("Japanese", std::nullopt, "1.0.0", "Linux", "test");
        Wait(registered);
        SaveData::SetGenerateId(*registered.Result().generate_id);
        Wallet::Diamond = ServerDiamonds();
    }
    void TearDown() override {
        Lumo4::Network::WebRequest::AbortAll();
        Engine::Runtime::Frame(1.0 / 60.0);
        server.reset();
        Engine::Clock::UseSystemClock();
        PlayTest::ResetWorld();
    }

    template <class T>
    static void Wait(const Engine::Task<T>& task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            Engine::Runtime::Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    int ServerDiamonds() {
        auto read = WebAPI::UserPropertyController(Url::WebAPI()).GetUserPropertyData(SaveData::GenerateId());
        Wait(read);
        return read.Result().diamond;
    }

    std::atomic<long long> serverSeconds{1767268800}; // 2026-01-01T12:00:00Z
    std::unique_ptr<TestSupport::TempDir> folder;
    std::unique_ptr<TosswayServer::EmbeddedServer> server;
};

TEST_F(DiamondGrantRepeatTest, ALostAnswerRepeatedAfterTheIntervalIsPaidOnce) {
    ASSERT_EQ(Wallet::Diamond, 30);
    // The video was watched: the grant is owed and sent, the server pays, and the answer never comes back.
    auto pending = DiamondShopManager::PendingAdDiamondKey();
    SaveData::SetAdDiamondRequestFlag(1);
    // What AdDiamondRequest stores before it sends: the key of this very request.
    Engine::KeyValueStore::Instance().SetString("AdDiamondRequestKey", pending.Text());
    auto lost = WebAPI::ShopController(Url::WebAPI()).AdDiamondGet(SaveData::GenerateId(), 2, pending);
    Wait(lost);
    ASSERT_EQ(ServerDiamonds(), 40);
    ASSERT_EQ(Wallet::Diamond, 30) << "the device never saw the answer";

    serverSeconds += 3600; // past the 30-minute interval: a new request would be paid
    auto repeat = DiamondShopManager::PendingAdDiamondSend();
    Wait(repeat);
    EXPECT_TRUE(repeat.Result());
    EXPECT_EQ(Wallet::Diamond, 40);
    EXPECT_EQ(ServerDiamonds(), 40) << "one video, one grant";
    EXPECT_EQ(SaveData::AdDiamondRequestFlag(), 0);

    // Nothing is owed any more: a further spending sends nothing, and the next video is a new grant.
    auto again = DiamondShopManager::PendingAdDiamondSend();
    Wait(again);
    EXPECT_EQ(ServerDiamonds(), 40);
    auto next = WebAPI::ShopController(Url::WebAPI()).AdDiamondGet(SaveData::GenerateId(), 2);
    Wait(next);
    EXPECT_EQ(ServerDiamonds(), 50);
}

} // namespace

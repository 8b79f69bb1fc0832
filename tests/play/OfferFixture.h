/*
 * Runs offer code against HTTP answers and adverts produced inside the test process. SetUp goes
 * from clock to server, address, lockstep, account and adverts, because registering needs a
 * running server and frames that deliver its answer. A test then calls BuildScene, advances
 * frames, and checks the outcome in the scene or through the server's request log. The clock,
 * address, lockstep mode and current advert objects are process-wide, and TearDown stops the
 * network traffic before it destroys the server.
 */
#pragma once
// The timed offers' tests: the hand-built play scene beside a real game server in the process, on a clock of its
// own (so a test can move the device clock without the server's), with one registered account, the three
// rewarded-video slots on the instant advert provider, the point-get dialog and the failure dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "net/WebRequest.h"
#include "net/controllers/UserController.h"
#include "progression/PointGetVideoManager.h"
#include "server/EmbeddedServer.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdReward.h"
#include "services/ads/AdRewardManager.h"
#include "services/ads/InstantAdProvider.h"
#include "tests/play/PlaySceneFixture.h"
#include "tests/support/TempDir.h"

namespace PlayTest {

class OfferFixture : public PlayFixture {
protected:
    // The same date and time as the virtual device clock set in SetUp, so both sides start in
    // agreement and differ only once a test moves one of them.
    static constexpr long long Start = 1767268800; // 2026-01-01T12:00:00Z

    void SetUp() override {
        PlayFixture::SetUp();
        Engine::Clock::UseVirtualClock(Engine::DateTime(2026, 1, 1, 12, 0, 0));
        folder_ = std::make_unique<TestSupport::TempDir>("offers");
        TosswayServer::EmbeddedServer::Options options;
        options.databasePath = (folder_->path() / "server.sqlite3").string();
        // The callback captures this and is read by the running server, so the server must not
        // outlive the fixture; TearDown resets it explicitly.
        options.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(serverSeconds.load()));
        };
        options.keepRequestLog = true;
        options.threads = 4;
        server = std::make_unique<TosswayServer::EmbeddedServer>(options);
        server->Start();
        UseServer(server->BaseUrl());
        Lumo4::Network::WebRequest::SetLockstep(true); // a request of frame k is answered in frame k+1
        auto registered =
            WebAPI::UserController(Url::WebAPI()).Register("Japanese", std::nullopt, "1.0.0", "Linux", "test");
        // The request goes out in one frame and is answered in the next, so two frames complete
        // the registration.
        Frames(2);
        ASSERT_TRUE(registered.IsCompleted());
        SaveData::SetGenerateId(*registered.Result().generate_id);
        // Drops the registration from the log, so Sent and Count see only what the test itself
        // causes.
        server->ClearRequestLog();

        // A fixed seed makes the random draws repeat from run to run.
        Engine::Random::InitState(5);
        auto owned = std::make_unique<Ad::InstantAdProvider>();
        // The raw pointer is taken before ownership moves to AdProvider. It is valid only until
        // TearDown clears the current provider.
        provider = owned.get();
        Ad::AdProvider::SetCurrent(std::move(owned));
        AdInfo rule;
        // Must equal the spot given to the rewards in BuildScene, or this rule would not apply to
        // them.
        rule.spot = 2;
        rule.type = 1;
        rule.percent = 100;
        ads = std::make_unique<Lumo4::Ad::AdManager>("http://127.0.0.1:9", std::vector<AdInfo>{rule}, "");
        // Only a raw pointer is handed over; ads keeps the ownership, which is why TearDown clears
        // the current manager.
        Lumo4::Ad::AdManager::SetCurrent(ads.get());
    }

    void TearDown() override {
        Lumo4::Network::WebRequest::SetLockstep(false);
        // Open requests are aborted and one more frame runs while the server still exists, so
        // nothing waits for an answer from a destroyed server.
        Lumo4::Network::WebRequest::AbortAll();
        Frames(1);
        Lumo4::Ad::AdManager::SetCurrent(nullptr);
        Ad::AdProvider::SetCurrent(nullptr);
        server.reset();
        PlayFixture::TearDown();
        // The folder holds the server's database file, so it goes after the server.
        folder_.reset();
    }

    static void UseServer(const std::string& base) {
        Url url;
        // Both addresses are set, so requests reach the local server whichever of the two is
        // selected.
        url.webAPI.android = url.webAPI.debug = base;
        Url::SetInstance(url);
    }

    // The play scene with the offers' parts wired; the controller's Start runs at the first frame.
    PlayScene BuildScene(int cups = 1) {
        PlayScene s = BuildPlayScene(cups);
        GameController* c = s.controller;
        failureDialog = Engine::GameObject::Create("FailureDialog");
        failureDialog->SetActive(false);
        c->failureDialog = failureDialog;

        Engine::GameObject* offer = Engine::GameObject::Create("PointGetVideoDialog");
        pointVideo = offer->AddComponent<PointGetVideoManager>();
        pointVideo->myDialog = offer;
        pointVideo->shopMoveButton = Engine::GameObject::Create("ShopMoveButton", offer);
        pointVideo->useTicketButton = Engine::GameObject::Create("UseTicketButton", offer);
        pointVideo->ticketValueText = Engine::GameObject::Create("TicketValue", offer)->AddComponent<Engine::Text>();
        // One marker per cup, in cup order, so index i belongs to cup i + 1.
        for (int i = 0; i < cups; ++i) {
            Engine::GameObject* marker = Engine::GameObject::Create("Marker" + std::to_string(i + 1));
            pointVideo->modelTrackingUis.push_back(marker);
        }
        offer->SetActive(false);
        s.steps->pointGetVideoDialog = pointVideo;

        Engine::GameObject* idle = Engine::GameObject::Create("LeaveAloneDialog");
        idle->SetActive(false);
        s.leaveAlone->leaveAloneDialog = idle;

        auto* rewards = c->GetGameObject()->AddComponent<AdRewardManager>();
        for (int slot = 0; slot < 4; ++slot) {
            auto reward = std::make_unique<AdReward>();
            // Every slot uses the same spot, so the single rule from SetUp covers them all.
            reward->spot = 2;
            rewards->adRewardList.push_back(std::move(reward));
        }
        c->adRewardManager = rewards;
        return s;
    }

    // Frames until nothing is in flight (each request is answered in the frame after it was sent).
    static void Settle(int frames = 12) { Frames(frames); }

    // Tells whether the server has received the named function since the log was last cleared.
    // Lockstep delays delivery, so let the frames settle before relying on a false result.
    bool Sent(const std::string& function) const {
        for (const std::string& f : server->RequestLog())
            if (f == function) return true;
        return false;
    }
    // Counts repeats as well, for checks that something was sent exactly once.
    int Count(const std::string& function) const {
        int n = 0;
        for (const std::string& f : server->RequestLog()) n += f == function ? 1 : 0;
        return n;
    }

    using AdInfo = Lumo4::Ad::AdManager::AdInfoMpo;

    // Atomic because the test changes it while the server's threads may be reading it. Seconds are
    // added here to move the server's time without touching the device clock.
    std::atomic<long long> serverSeconds{Start};
    std::unique_ptr<TosswayServer::EmbeddedServer> server;
    std::unique_ptr<Lumo4::Ad::AdManager> ads;
    Ad::InstantAdProvider* provider = nullptr;
    Engine::GameObject* failureDialog = nullptr;
    PointGetVideoManager* pointVideo = nullptr;

private:
    std::unique_ptr<TestSupport::TempDir> folder_;
};

} // namespace PlayTest

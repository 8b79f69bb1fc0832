/*
 * Follows analytics hits from their query string to the collector. LogScreen, LogEvent and the two
 * components produce hits, GoogleAnalyticsThread counts them as in flight until they are answered
 * or fail, and an embedded server stores them for the tests to read back with SQL. Most tests run
 * in lockstep, so a few frames are enough for an answer; the last one turns it off to prove that
 * frames do not wait. A test that sends hits must first point the shared Url at its own server.
 */
#include "services/analytics/GoogleAnalytics.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "server/EmbeddedServer.h"
#include "server/store/SqliteStore.h"
#include "services/analytics/GoogleAnalyticsEvent.h"
#include "services/analytics/GoogleAnalyticsManager.h"
#include "services/analytics/GoogleAnalyticsThread.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Lumo::GoogleAnalytics;

// All four addresses get the same base, so the hits go there whichever one the platform or build
// selects. TearDown does not undo this.
void PointAt(const std::string& base) {
    Url url;
    url.webAPI.editor = url.webAPI.android = url.webAPI.ios = url.webAPI.debug = base;
    Url::SetInstance(url);
}

class GoogleAnalyticsTest : public TestSupport::EngineFixture {
protected:
    // The language, screen size and device identifier end up in every hit, so they are fixed here
    // for the literal query in the first test. The store is wiped first, or a client id kept from
    // an earlier test would win over the identifier set below.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        Engine::Application& app = Engine::Application::Instance();
        app.SetForcedNotReachable(false);
        app.SetSystemLanguage("ja_JP.UTF-8");
        app.SetScreenSize(1080, 1920);
        app.SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
        GoogleAnalytics ga;
        // The expected query carries UA-A, the second entry, so the order of the three matters.
        ga._trackingId = {"UA-E", "UA-A", "UA-I"};
        GoogleAnalytics::SetInstance(ga);
        Lumo4::Network::WebRequest::SetLockstep(true);
    }
    void TearDown() override {
        Lumo4::Network::WebRequest::AbortAll();
        EngineFixture::TearDown();
        Lumo4::Network::WebRequest::SetLockstep(false);
        Engine::Application::Instance().SetForcedNotReachable(false);
        Engine::KeyValueStore::Instance().DeleteAll();
    }

    std::unique_ptr<TosswayServer::EmbeddedServer> StartServer() {
        TosswayServer::EmbeddedServer::Options options;
        options.threads = 2;
        auto server = std::make_unique<TosswayServer::EmbeddedServer>(options);
        server->Start();
        PointAt(server->BaseUrl());
        return server;
    }
    // The text in what is pasted into the SQL as it stands, so pass a column name or expression.
    // The flush comes first so that hits received but not yet written are part of the result,
    // which joins the rows with ' | '.
    static std::string Stored(TosswayServer::EmbeddedServer& s, const std::string& what) {
        s.FlushAnalyticsHits();
        return s.Store().QueryText("SELECT group_concat(" + what + ", ' | ') FROM analytics_hits");
    }
    static void Stop(std::unique_ptr<TosswayServer::EmbeddedServer>& s) {
        Lumo4::Network::WebRequest::AbortAll();
        s->Stop();
    }
};

TEST_F(GoogleAnalyticsTest, HitsCarryTheProtocolParametersInOrderWithTheStoredClientId) {
    // Both hit types share this prefix and differ only in the tail: cd for a screen, ec and ea for
    // an event.
    const std::string common = "v=1&ul=Japanese&t=appview&sr=1080x1920&an=Tossway&a=448166238&tid=UA-A&"
                               "aid=com.tossway.game&cid=0123456789abcdef0123456789abcdef&_u=.sB&av=0.1.0&"
                               "_v=ma1b3&qt=2500&z=185";
    EXPECT_EQ(GoogleAnalytics::HitQuery(GoogleAnalytics::HitType::Screen, "Game"), common + "&cd=Game");
    const std::string event = GoogleAnalytics::HitQuery(GoogleAnalytics::HitType::Event, "Click", "");
    EXPECT_EQ(event.substr(event.find("&ec=")), "&ec=Click&ea=") << "the component's defaults";
    // Unescaped, "a&b=c" would end the category at a and add a parameter b. The ampersand becomes
    // %26, the equals sign %3D and the space %20 rather than a plus; each Japanese character turns
    // into three escaped UTF-8 bytes.
    const std::string escaped = GoogleAnalytics::HitQuery(GoogleAnalytics::HitType::Event, "a&b=c", "ショップ ok");
    EXPECT_EQ(escaped.substr(escaped.find("&ec=")), "&ec=a%26b%3Dc&ea=%E3%82%B7%E3%83%A7%E3%83%83%E3%83%97%20ok");

    // The client id is kept: a later device identifier does not change it.
    EXPECT_EQ(Engine::KeyValueStore::Instance().GetString(GoogleAnalytics::DeviceUniqueIdentifierKey),
              "0123456789abcdef0123456789abcdef");
    Engine::Application::Instance().SetDeviceUniqueIdentifier("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(GoogleAnalytics::DeviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");
}

TEST_F(GoogleAnalyticsTest, SceneLoadsButTheBootsAndComponentsReachTheCollector) {
    auto server = StartServer();
    Engine::GameObject::Create("Boot")->AddComponent<Lumo::GoogleAnalyticsManager>();
    Engine::SceneManager::RegisterScene("Main", [](Engine::Scene&) {});
    Engine::SceneManager::RegisterScene("Game", [](Engine::Scene&) {
        auto* button = Engine::GameObject::Create("ShopButton")->AddComponent<Lumo::GoogleAnalyticsEvent>();
        button->_description = "ShopButton";
        // The click happens while the scene is still being built, before its load is reported, so
        // the event is stored ahead of the screen view of Game.
        button->OnClick();
    });
    // Without this the first scene load would destroy the Boot object, and with it the manager
    // that reports the later ones.
    Engine::GameObject::DontDestroyOnLoad(Engine::GameObject::Find("Boot"));
    Engine::SceneManager::LoadSceneImmediate("Main");
    Engine::SceneManager::LoadSceneImmediate("Game");
    Frames(3);
    EXPECT_EQ(Stored(*server, "hit_type"), "event | appview") << "no screen view for the boot scene";
    // Nothing here sets the category, so Click is the component's default, while ea comes from
    // _description.
    EXPECT_NE(Stored(*server, "query").find("ec=Click&ea=ShopButton"), std::string::npos);
    EXPECT_NE(Stored(*server, "query").find("&cd=Game"), std::string::npos);
    EXPECT_EQ(Lumo::GoogleAnalyticsThread::GetOrCreate().InFlight(), 0u);
    Stop(server);
}

TEST_F(GoogleAnalyticsTest, AFailedHitIsLoggedOnceAndNeverSentAgain) {
    struct Case {
        const char* name;
        bool reachable;
        std::string base;
        const char* error;
    };
    // Declared outside the loop because its address is used by the last case and it must still be
    // answering then.
    NetTest::HttpServer refusing; // answers every GET with 404: it only knows POSTs
    const std::vector<Case> cases = {
        {"no network", false, "http://127.0.0.1:9", "ネットワークに繋がっていません。"},
        {"nothing listens", true, "http://127.0.0.1:" + std::to_string(NetTest::UnusedPort()), "Couldn't connect"},
        {"the server refuses", true, refusing.BaseUrl(), "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Application::Instance().SetForcedNotReachable(!c.reachable);
        PointAt(c.base);
        Engine::LogCapture log;
        GoogleAnalytics::LogScreen("Game");
        // Two seconds of frames give a repeated send, or a second report of the same failure, time
        // to show up.
        Frames(120);
        const auto& errors = log.errors();
        ASSERT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::string& e) { return e.find("ScreenName:Game") != std::string::npos; }),
                  1)
            << "one error report of the hit";
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_EQ(Lumo::GoogleAnalyticsThread::GetOrCreate().InFlight(), 0u);
        EXPECT_EQ(Lumo4::Network::WebRequest::InFlightCount(), 0u) << "nothing is retried";
    }
}

// Ten hits go to a server that takes connections but stays silent. The frame count must advance as
// usual while all ten remain in flight.
TEST_F(GoogleAnalyticsTest, AHitTheServerDoesNotAnswerLeavesTheFramesRunning) {
    // In lockstep a frame would wait for an answer that never comes.
    Lumo4::Network::WebRequest::SetLockstep(false); // a window's frames: nobody waits for answers
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The port was left at 0, so bind picks a free one and getsockname reads back which it was.
    socklen_t len = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    ::listen(silent, 4); // accepts connections into the backlog and never answers
    PointAt("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    const std::uint64_t before = Engine::Time::FrameCount();
    for (int i = 0; i < 10; ++i) GoogleAnalytics::LogEvent("Click", "x");
    Frames(30);
    EXPECT_EQ(Engine::Time::FrameCount() - before, 30u);
    EXPECT_EQ(Lumo::GoogleAnalyticsThread::GetOrCreate().InFlight(), 10u) << "still waiting, frames went on";
    ::close(silent);
}

} // namespace

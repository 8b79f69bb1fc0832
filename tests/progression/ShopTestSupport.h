#pragma once
// The shop tests' fixture: a fresh world around each test, an account id, and the game API pointed at a
// recording HTTP server whose answers each test sets (encoded wire records, a 500, a delay).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/SaveData.h"
#include "engine/core/Runtime.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "net/records/RecordCodec.h"
#include "tests/net/NetTestSupport.h"
#include "tests/play/PlaySceneBuilder.h"

namespace ShopTest {

namespace Wire = TosswayWebAPI::ServerShared;

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayTest::ResetWorld();
        Url url;
        url.webAPI.android = url.webAPI.debug = server.BaseUrl();
        Url::SetInstance(url);
        SaveData::SetGenerateId("0123456789abcdef0123456789abcdef");
        Engine::SceneManager::RegisterScene("Test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate("Test");
    }
    void TearDown() override {
        Lumo4::Network::WebRequest::AbortAll();
        Engine::Runtime::Frame(1.0 / 60.0);
        PlayTest::ResetWorld();
    }

    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Engine::Runtime::Frame(dt);
    }
    // Runs frames until nothing is in flight (every answer delivered).
    static void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            Engine::Runtime::Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a request did not complete";
        } while (Lumo4::Network::WebRequest::InFlightCount() > 0);
        Engine::Runtime::Frame(1.0 / 60.0);
    }
    template <class T>
    void Answer(const std::string& function, const T& record, int delayMs = 0) {
        server.SetReplyFor("/Android/" + function, {200, Wire::Encode(record), delayMs});
    }
    void Fail(const std::string& function, int status = 500) { server.SetReplyFor("/Android/" + function, {status, ""}); }
    int Calls(const std::string& function) const {
        int n = 0;
        for (const auto& r : server.Requests())
            if (r.path == "/Android/" + function) ++n;
        return n;
    }

    NetTest::HttpServer server;
};

} // namespace ShopTest

#pragma once
// The play-field tests' fixture: the world is reset around each test and an empty active scene is loaded;
// tests build their scene with PlayTest::BuildPlayScene.
#include <gtest/gtest.h>

#include "tests/play/PlaySceneBuilder.h"

namespace PlayTest {

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        // Uploads started by a pause go to a closed port and fail at once, never to a real server.
        Url url;
        url.webAPI.android = url.webAPI.debug = "http://127.0.0.1:9";
        Url::SetInstance(url);
        Engine::SceneManager::RegisterScene("Test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate("Test");
    }
    void TearDown() override {
        ResetWorld();
    }
    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Engine::Runtime::Frame(dt);
    }
};

} // namespace PlayTest

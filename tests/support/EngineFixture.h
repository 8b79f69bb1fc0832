#pragma once
// A fresh engine for each test: no scenes, the process-wide state as at process start (time at zero, no pointer
// input and no interface event routing: a test that wants them installs them; an empty device store; in a test
// executable that registers the game's state, that too), an empty active scene named "Test".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/ProcessState.h"
#include "engine/routine/Routine.h"

namespace TestSupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::Shutdown();
        Engine::ResetProcessState();
        Engine::SceneManager::RegisterScene("Test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate("Test");
    }
    void TearDown() override {
        Engine::SceneManager::Shutdown();
        Engine::RoutineScheduler::Shutdown();
        Engine::ResetProcessState(); // nothing of this test is left for a test without the fixture
    }
    static void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Engine::Runtime::Frame(dt);
    }
};

// Records every hook it gets as "<object>.<Hook>" into a shared journal.
class Recorder : public Engine::Component {
public:
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        ++updates;
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
    int updates = 0;

private:
    void Note(const char* hook) { journal_->push_back(GetGameObject()->GetName() + "." + hook); }
    std::vector<std::string>* journal_;
};

} // namespace TestSupport

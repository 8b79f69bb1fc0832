#pragma once
// A fresh engine for each test: no scenes, time at zero, no pointer input and no interface event routing (a test
// that wants them installs them), an empty active scene named "Test".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventSystem.h"

namespace TestSupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneManager::Shutdown();
        // Frame systems stay plugged into the runtime: one installed by an earlier test would route this test's
        // pointer to the interface (or not) depending on the order the tests ran in.
        Engine::EventSystem::Uninstall();
        Engine::EventSystem::current().Reset();
        Engine::Input::Uninstall();
        Engine::Input::Reset();
        Engine::Time::Reset();
        Engine::Runtime::Reset();
        Engine::SceneManager::RegisterScene("Test", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate("Test");
    }
    void TearDown() override {
        Engine::SceneManager::Shutdown();
        Engine::RoutineScheduler::Shutdown();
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

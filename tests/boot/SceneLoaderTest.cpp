/*
 * Tests the scene changer with an effect that keeps a journal and with the two real fades. A
 * change calls LoadStart at once, then asks the effect once per frame: out until it reports the
 * screen covered, then the scene load, idle, in and end. One shared loader does this work, and its
 * IsActive tells whether a change is running. A request made meanwhile waits in the static
 * EndAction, where a later one replaces it.
 */
#include "boot/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "boot/FadeCanvasGroup.h"
#include "boot/FadeInOut.h"
#include "boot/SceneChange.h"
#include "boot/SceneChangeButton.h"
#include "boot/SceneLoaderThread.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;

// A scene-loaded listener for the length of a test (listeners outlive scene resets).
struct ListenerGuard {
    int id;
    explicit ListenerGuard(std::function<void(Engine::Scene&)> f)
        : id(Engine::SceneManager::AddSceneLoadedListener(std::move(f))) {}
    ~ListenerGuard() { Engine::SceneManager::RemoveSceneLoadedListener(id); }
};

// Counts the frames each step took and when the scene was replaced.
class ProbeEffect final : public ISceneLoadEvent {
public:
    // The journal is borrowed, because the loader owns the effect and destroys it when done; it
    // must outlive the change. With outFrames 2 the first out call returns false and the second
    // true.
    explicit ProbeEffect(std::vector<std::string>* journal, int outFrames = 2) : journal_(journal), out_(outFrames) {}
    // None of the expected journals contains this entry, so a call made by the loader would fail
    // the comparison.
    void LoadFirst() override { journal_->push_back("First"); }
    void LoadStart() override { journal_->push_back("Start@" + Active()); }
    bool LoadEffectOut() override {
        journal_->push_back("Out@" + Active());
        return --out_ <= 0;
    }
    bool LoadEffectIdle() override {
        journal_->push_back("Idle@" + Active());
        return true;
    }
    bool LoadEffectIn() override {
        journal_->push_back("In@" + Active());
        return true;
    }
    void LoadEnd() override { journal_->push_back("End@" + Active()); }

private:
    static std::string Active() { return SceneManager::GetActiveScene()->GetName(); }
    std::vector<std::string>* journal_;
    int out_;
};

class SceneLoaderTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A static callback: a request still waiting at the end of one test would otherwise start
        // in the next.
        SceneLoaderThread::EndAction = nullptr;
        for (const char* name : {"Main", "Load", "Game", "Title"})
            SceneManager::RegisterScene(name, [name](Scene&) { GameObject::Create(std::string(name) + "Root"); });
    }
    static std::string Active() { return SceneManager::GetActiveScene()->GetName(); }
    // Frames until the loader is idle again; -1 if it never gets there.
    static int RunUntilIdle(int limit = 600) {
        // Counts from 1, so a caller's check for more than 0 also catches the -1 of a change that
        // never ends.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!SceneLoader::GetLoader().IsActive) return i;
        }
        return -1;
    }
};

TEST_F(SceneLoaderTest, StepsRunInOrderAndTheSceneIsReplacedOnlyOnceCovered) {
    std::vector<std::string> journal;
    SceneLoader::ChangeScene("Game", std::make_unique<ProbeEffect>(&journal));
    EXPECT_TRUE(SceneLoader::GetLoader().IsActive);
    EXPECT_EQ(journal, std::vector<std::string>{"Start@Test"}) << "the first step runs at once";
    ASSERT_GT(RunUntilIdle(), 0);
    // Out reports covered on its second call; the load happens at the end of that frame.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Start@Test", "Out@Test", "Out@Test", "Idle@Game", "In@Game", "End@Game"}));
    EXPECT_EQ(Active(), "Game");
    // After the end the loader is back at rest: object inactive, mode 0, no scene name and no
    // effect, ready for the next request.
    const SceneLoaderThread& loader = SceneLoader::GetLoader();
    EXPECT_FALSE(loader.GetGameObject()->GetActiveSelf());
    EXPECT_EQ(loader.mode, 0);
    EXPECT_TRUE(loader.sceneName.empty());
    EXPECT_EQ(loader.iSceneLoadEvent, nullptr);
}

// A request during a change is not refused. Both later calls log the error, yet the last of them
// still runs, so two errors go with two visited scenes.
TEST_F(SceneLoaderTest, RequestsDuringAChangeKeepOnlyTheLastAndRunItAfterTheChangeEnds) {
    LogCapture log;
    std::vector<std::string> journal;
    SceneLoader::ChangeScene("Load", std::make_unique<ProbeEffect>(&journal));
    SceneLoader::ChangeScene("Title", std::make_unique<ProbeEffect>(&journal));
    SceneLoader::ChangeScene("Game", std::make_unique<ProbeEffect>(&journal));
    EXPECT_EQ(std::count(log.errors().begin(), log.errors().end(), "シーンの遷移中に遷移呼び出し"), 2);

    std::vector<std::string> visited;
    // Declared after the list it writes to, so the listener is removed before the list is
    // destroyed.
    ListenerGuard listener2([&](Scene& s) {
        visited.push_back(s.GetName());
        // The waiting request has not started while the first change still runs its fade-in.
        if (s.GetName() == "Load") {
            // The first scene has just been loaded and its effect has still to run in, so the
            // request must be waiting here.
            EXPECT_TRUE(SceneLoaderThread::EndAction);
        }
    });
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(visited, (std::vector<std::string>{"Load", "Game"})) << "Title was replaced by the later request";
    EXPECT_FALSE(SceneLoaderThread::EndAction);
    // The dropped requests' effects took their objects with them.
    Frames(1);
    EXPECT_EQ(GameObject::FindIncludingInactive("FadeInOut"), nullptr);
}

// Without an effect there is nothing to step through, so the loader never becomes active and the
// scene load is simply left to the end of the frame.
TEST_F(SceneLoaderTest, WithoutAnEffectTheSceneIsReplacedAtTheEndOfTheFrame) {
    SceneLoader::ChangeScene("Title", nullptr);
    EXPECT_EQ(Active(), "Test");
    EXPECT_FALSE(SceneLoader::GetLoader().IsActive);
    Frames(1);
    EXPECT_EQ(Active(), "Title");
}

// Both fades: how many frames they take, that the effect object survives the load, and that it is gone after.
template <class Effect>
void CheckFade(float speed) {
    auto effect = std::make_unique<Effect>();
    effect->speed = speed;
    Effect* raw = effect.get();
    // Taken before the effect is moved into the loader. The handle does not keep the object alive,
    // so it can show later that the object was destroyed.
    Handle<GameObject> object(raw->EffectObject());
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->GetActiveSelf()) << "made inactive";
    std::vector<std::string> scenes;
    ListenerGuard listener3([&](Scene& s) { scenes.push_back(s.GetName()); });
    SceneLoader::ChangeScene("Game", std::move(effect));
    EXPECT_TRUE(object->GetActiveSelf());
    int frames = 0;
    // The bound turns a fade that never finishes into a failed frame count instead of a hanging
    // test.
    while (SceneLoader::GetLoader().IsActive && frames < 10000) {
        Engine::Runtime::Frame(1.0 / 60.0);
        ++frames;
        if (scenes.empty()) {
            EXPECT_TRUE(object) << "alive while the old scene shows";
        }
    }
    // One frame per alpha step out (in float, as the effect counts), one idle, the steps in, one end.
    int out = 0, in = 0;
    // Adds up in float like the effect, since rounding may cost or save a step. With speed 0.3 the
    // alphas 0, 0.3, 0.6 and 0.9 lie below 1, giving 4 steps out; 4 more lead back, so the change
    // takes 4 + 1 + 4 + 1 = 10 frames.
    for (float a = 0; a < 1; a += speed) ++out;
    for (float a = 1; a > 0; a -= speed) ++in;
    EXPECT_EQ(frames, out + 1 + in + 1);
    EXPECT_LE(out, static_cast<int>(1.0f / speed) + 1);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
    Engine::Runtime::Frame(1.0 / 60.0);
    EXPECT_FALSE(object) << "destroyed at LoadEnd";
}

TEST_F(SceneLoaderTest, FadeInOutTakesOneFramePerAlphaStepEachWay) {
    CheckFade<SceneChangeEffect::FadeInOut>(SceneChangeEffect::FadeInOut::DefaultSpeed);
}
TEST_F(SceneLoaderTest, FadeCanvasGroupTakesOneFramePerAlphaStepEachWay) {
    CheckFade<SceneChangeEffect::FadeCanvasGroup>(0.3f);
}

TEST_F(SceneLoaderTest, FadeAlphaIsClampedAtBothEnds) {
    SceneChangeEffect::FadeInOut fade;
    fade.speed = 0.3f;
    fade.LoadStart();
    EXPECT_FALSE(fade.LoadEffectOut());
    EXPECT_FALSE(fade.LoadEffectOut());
    EXPECT_FALSE(fade.LoadEffectOut());
    EXPECT_TRUE(fade.LoadEffectOut());
    EXPECT_FLOAT_EQ(fade.image->color.a, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fade.LoadEffectIn());
    EXPECT_TRUE(fade.LoadEffectIn());
    EXPECT_FLOAT_EQ(fade.image->color.a, 0.0f);
    // Puts the effect straight into the covered state, without any steps.
    fade.LoadFirst();
    EXPECT_FLOAT_EQ(fade.image->color.a, 1.0f);
}

// The enumerator has to lead to the scene registered under the same text, "Load".
TEST_F(SceneLoaderTest, SceneChangeFadeInOutGoesToTheEnumeratorsScene) {
    SceneChange::FadeInOut(SceneName::Load);
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(Active(), "Load");
}

TEST_F(SceneLoaderTest, SceneChangeButtonAddsItsHandlerOnceAndOnlyWithoutSceneHandlers) {
    GameObject* plain = GameObject::Create("Plain");
    auto* button = plain->AddComponent<Button>();
    auto* change = plain->AddComponent<SceneChangeButton>();
    change->sceneName = SceneName::Game;
    // Switching the object off and on enables the component a second time, which is when a handler
    // could be added twice.
    plain->SetActive(false);
    plain->SetActive(true);
    EXPECT_EQ(button->onClick.ListenerCount(), 1u) << "re-enabling adds no second handler";
    // Enabled before sceneName changed: the handler reads the current target when clicked.
    button->Press();
    EXPECT_TRUE(SceneLoader::GetLoader().IsActive);
    ASSERT_GT(RunUntilIdle(), 0);
    EXPECT_EQ(Active(), "Game");

    GameObject* wired = GameObject::Create("Wired");
    auto* wiredButton = wired->AddComponent<Button>();
    int clicks = 0;
    // Stands for a handler set up in the scene. It is in place before the component is added, and
    // its presence must keep the component from adding a scene change.
    wiredButton->onClick.AddPersistentListener([&] { ++clicks; });
    // Inactive while the component is added, so that its enabling happens at the SetActive below,
    // with the button fully set up.
    wired->SetActive(false);
    wired->AddComponent<SceneChangeButton>();
    wired->SetActive(true);
    EXPECT_EQ(wiredButton->onClick.ListenerCount(), 1u);
    // The press reaches the scene's own handler once and starts no scene change.
    wiredButton->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(SceneLoader::GetLoader().IsActive);
}

} // namespace

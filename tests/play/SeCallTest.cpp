/*
 * Checks two components that play a sound effect, one on a collision and one on a pointer click,
 * by counting the clips that a silent audio backend was asked to play. A test sets the cue's sound
 * and its once flag, then either calls the hook directly or lets physics and the event system
 * reach it. The fixture owns the backend and lends its address to the engine, so it is set before
 * a test plays anything and withdrawn before the fixture goes away.
 */
#include "play/HitSeCall.h"
#include "play/TapSeCall.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

using Engine::GameObject;
using Se = SoundName::Se;

namespace {

class SeCallTest : public TestSupport::EngineFixture {
protected:
    // The key-value store is emptied before the engine fixture starts, so values saved by an
    // earlier test are not read here.
    void SetUp() override {
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        EngineFixture::SetUp();
        Engine::AudioBackend::SetCurrent(&backend);
        Engine::SceneManager::RegisterScene("Game", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate("Game");
    }
    void TearDown() override {
        // The engine is taken down while the backend is still set. The pointer is cleared
        // afterwards, before the backend member is destroyed.
        EngineFixture::TearDown();
        Engine::AudioBackend::SetCurrent(nullptr);
    }
    // Adds one for each played clip whose name matches exactly, since the comparison counts as 0
    // or 1.
    std::size_t PlayedCount(const std::string& clip) const {
        std::size_t n = 0;
        for (const auto& p : backend.GetPlayed()) n += p.clip == clip;
        return n;
    }
    Engine::NullAudioBackend backend;
};

TEST_F(SeCallTest, AContactCuePlaysOnEveryContactOrOnlyTheFirstWithOnce) {
    for (const bool once : {false, true}) {
        // Both passes share one backend. Without this the second pass would count 3 + 1 = 4 plays
        // instead of 1.
        backend.Clear();
        auto* cue = GameObject::Create("Sofa")->AddComponent<HitSeCall>();
        cue->se = Se::SE_Sofa;
        cue->once = once;
        Engine::Collision contact;
        contact.gameObject = GameObject::Create("Ball");
        for (int i = 0; i < 3; ++i) cue->OnCollisionEnter(contact);
        EXPECT_EQ(PlayedCount("SE_Sofa"), once ? 1u : 3u) << "once " << once;
        // The flag is set in both modes; once only decides whether a set flag silences the cue.
        EXPECT_TRUE(cue->called);
    }
}

TEST_F(SeCallTest, ABallLandingOnTheObjectPlaysItsSound) {
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<Engine::BoxCollider>()->SetSize({10, 1, 10});
    auto* cue = floor->AddComponent<HitSeCall>();
    cue->se = Se::SE_Floor_2;
    // The ball may touch the floor several times while it bounces, and once keeps the expected
    // count at exactly one.
    cue->once = true;

    GameObject* ball = GameObject::Create("Ball");
    // The floor's box is 1 high around the origin, so its top is at 0.5. The ball's underside
    // starts at 2 - 0.25 = 1.75 and has 1.25 units to fall.
    ball->GetTransform().SetPosition({0, 2, 0});
    ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Engine::Rigidbody>();
    Frames(120); // falls, lands and bounces
    EXPECT_EQ(PlayedCount("SE_Floor_2"), 1u);
}

TEST_F(SeCallTest, ATapCuePlaysWithTheButtonItSitsOn) {
    Engine::Application::Instance().SetScreenSize(1080, 1920);
    Engine::EventSystem::Install();
    // Input and event system are shared by the whole process, so both are reset before the first
    // click.
    Engine::Input::Reset();
    Engine::EventSystem::current().Reset();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::RectTransform>();
    GameObject* element = GameObject::Create("Close", canvas);
    auto* rect = element->AddComponent<Engine::RectTransform>();
    rect->sizeDelta = {300, 300};
    element->AddComponent<Engine::Image>();
    // Counts the button's own clicks, to show that the cue works beside the listener and does not
    // replace it.
    int clicks = 0;
    element->AddComponent<Engine::Button>()->onClick.AddListener([&] { ++clicks; });
    auto* cue = element->AddComponent<TapSeCall>();
    cue->se = Se::SE_ButtonCancel;

    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Engine::EventSystem::FeedClick(*element));
        Frames(2);
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(PlayedCount("SE_ButtonCancel"), 2u);

    cue->once = true; // already called: no more
    ASSERT_TRUE(Engine::EventSystem::FeedClick(*element));
    Frames(2);
    // The third click still reaches the button, so clicks goes to 3 while the number of sounds
    // stays at 2.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(PlayedCount("SE_ButtonCancel"), 2u);
}

TEST_F(SeCallTest, ResetClearsTheCueToNoSound) {
    auto* hit = GameObject::Create("Pan")->AddComponent<HitSeCall>();
    auto* tap = GameObject::Create("Tab")->AddComponent<TapSeCall>();
    hit->se = tap->se = Se::SE_IronFryingPan;
    hit->once = tap->once = true;
    hit->reset = tap->reset = true;
    // Called by hand here. OnValidate acts on the reset flag and clears that flag too, so a second
    // call would not wipe newly chosen settings.
    hit->OnValidate();
    tap->OnValidate();
    for (auto [se, once, reset] :
         {std::tuple{hit->se, hit->once, hit->reset}, std::tuple{tap->se, tap->once, tap->reset}}) {
        EXPECT_EQ(static_cast<int>(se), INT_MIN);
        EXPECT_FALSE(once);
        EXPECT_FALSE(reset);
    }
    Engine::Collision contact;
    contact.gameObject = tap->GetGameObject();
    hit->OnCollisionEnter(contact);
    tap->OnPointerClick({});
    EXPECT_TRUE(backend.GetPlayed().empty()) << "no sound is named by None";
    // The contact is noted as called even though there was no sound to play.
    EXPECT_TRUE(hit->called);
}

} // namespace

/*
 * Drives bounce effects, cup-in rings and the point text through fixed 1/60 s frames and checks
 * when they appear, move, fade and hide. A start call on the manager fills a list from a template
 * or takes back a hidden entry, and EffectUpdate then counts its time. A bounce lasts 0.5 s and a
 * ring 1 s, so the frame counts land just before or after frames 30 and 60. The point text needs
 * engine frames alone: PointGetEffectSet fills and shows it, and the end of its animator's
 * one-second state hides it.
 */
#include "play/PointGetEffect.h"
#include "play/WorldEffectManager.h"

#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// The manager with the ready-made templates; EffectUpdate runs after each 60 Hz frame, as the controller's
// last step.
class WorldEffectManagerTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        manager = GameObject::Create("WorldEffects")->AddComponent<WorldEffectManager>();
        manager->boundEfOriginal = WorldEffectManager::BoundEffectPrefab();
        manager->cupEffectOriginal = WorldEffectManager::CupInEffectPrefab();
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Runtime::Frame(1.0 / 60.0);
            manager->EffectUpdate();
        }
    }
    // The handle is tested first, so an entry whose object is gone counts as not active and is not
    // dereferenced.
    static bool Active(const Engine::Handle<GameObject>& h) { return h && h->GetActiveSelf(); }

    WorldEffectManager* manager = nullptr;
};

// The starts fall on frames 0, 6 and 12, all inside the first effect's 30 frames, so no entry is
// free and the list grows to three. Entry i of boundEfTimeList belongs to entry i of boundEfList,
// which is why both are read with the same index.
TEST_F(WorldEffectManagerTest, BouncesTakeAFreeEffectBeforeMakingANewOne) {
    manager->BallEffectStart({1, 0, 0});
    Step(6);
    manager->BallEffectStart({2, 0, 0});
    Step(6);
    manager->BallEffectStart({3, 0, 0});
    ASSERT_EQ(manager->boundEfList.size(), 3u) << "three bounces within 0.5 s use three effects";
    for (const auto& e : manager->boundEfList) EXPECT_TRUE(Active(e));
    EXPECT_EQ(manager->boundEfList[0]->GetParent(), manager->GetGameObject());

    // 6 + 6 + 19 = 31 frames, or 0.517 s, for the first effect, but only 25 frames, or 0.417 s,
    // for the second. This shows that the effects are timed separately.
    Step(19); // just past 0.5 s after the first
    EXPECT_FALSE(Active(manager->boundEfList[0]));
    EXPECT_TRUE(Active(manager->boundEfList[1]));
    Step(5); // 0.6 s
    manager->BallEffectStart({4, 0, 0});
    ASSERT_EQ(manager->boundEfList.size(), 3u) << "the fourth reuses the first";
    EXPECT_TRUE(Active(manager->boundEfList[0]));
    EXPECT_EQ(manager->boundEfList[0]->GetTransform().GetPosition(), Vector3(4, 0, 0));
    // Reuse has to set the elapsed time back to 0. With the old 0.5 s left in place the next
    // update would hide the effect at once.
    EXPECT_EQ(manager->boundEfTimeList[0], 0);

    // An entry destroyed by someone else is skipped, never touched.
    Step(60);
    // After 60 more frames all three effects have run out, so entry 0 would be the first choice if
    // it still existed. The search must pass over its empty handle and take entry 1, while the
    // list keeps its size of three.
    GameObject::Destroy(manager->boundEfList[0].Get());
    Step(1);
    manager->BallEffectStart({5, 0, 0});
    EXPECT_EQ(manager->boundEfList.size(), 3u);
    EXPECT_EQ(manager->boundEfList[1]->GetTransform().GetPosition(), Vector3(5, 0, 0));
}

TEST_F(WorldEffectManagerTest, ACupInEffectShowsForOneSecondAndKeepsTheScaleItWasMadeWith) {
    manager->CupInEffectStart({0, 0, 3}, {2, 2, 2});
    ASSERT_EQ(manager->cupEffectList.size(), 1u);
    const Engine::Handle<GameObject> ring = manager->cupEffectList[0];
    EXPECT_EQ(ring->GetTransform().GetLocalScale(), Vector3(2, 2, 2));
    // 59 frames are 0.983 s and the ring is still up; two more make 61 frames, or 1.017 s, and it
    // is hidden.
    Step(59);
    EXPECT_TRUE(Active(ring));
    Step(2);
    EXPECT_FALSE(Active(ring));

    // The second start passes scale 1, yet the reused ring stays at 2: position is applied on
    // every start here, scale only when the ring is made. A caller that needs another size cannot
    // get it from a reused ring.
    manager->CupInEffectStart({12, 0, 3}, {1, 1, 1});
    ASSERT_EQ(manager->cupEffectList.size(), 1u);
    EXPECT_TRUE(Active(ring));
    EXPECT_EQ(ring->GetTransform().GetPosition(), Vector3(12, 0, 3));
    EXPECT_EQ(ring->GetTransform().GetLocalScale(), Vector3(2, 2, 2));
}

// What the player sees: sparks that fly apart and fade, a ring that rises, widens and fades, and a fresh look
// each time an effect is reused.
TEST_F(WorldEffectManagerTest, EffectsExpandAndFadeOverTheirTimeAndStartFreshWhenReused) {
    manager->BallEffectStart({0, 0, 0});
    manager->CupInEffectStart({0, 0, 0}, {1, 1, 1});
    auto* burst = manager->boundEfList[0]->GetComponent<WorldEffectAnimation>();
    auto* ring = manager->cupEffectList[0]->GetComponent<WorldEffectAnimation>();
    ASSERT_TRUE(burst && ring);
    ASSERT_GE(burst->parts.size(), 4u);
    ASSERT_FALSE(ring->parts.empty());
    for (const auto* look : {burst, ring})
        for (const auto& part : look->parts) {
            // The renderer must be there before its material is read. Fading works through the
            // colour's alpha, which needs a transparent material.
            ASSERT_TRUE(part.renderer);
            EXPECT_TRUE(part.renderer->material.unlit);
            EXPECT_TRUE(part.renderer->material.transparent);
        }
    EXPECT_EQ(ring->parts[0].renderer->mesh, Engine::PrimitiveMesh::Torus);

    // Distance of the first part from its parent's origin. For the burst this is how far a spark
    // has flown, for the ring how far it has risen.
    auto spread = [](const WorldEffectAnimation& a) {
        return a.parts[0].renderer->GetTransform().GetLocalPosition().Magnitude();
    };
    auto alpha = [](const WorldEffectAnimation& a) { return a.parts[0].renderer->material.color.a; };
    auto width = [](const WorldEffectAnimation& a) { return a.parts[0].renderer->GetTransform().GetLocalScale().x; };
    // Read before any frame has run, so the start call itself must already put the parts in their
    // first pose. The same values are the yardstick for the reuse check below.
    const float spread0 = spread(*burst), alpha0 = alpha(*burst), width0 = width(*ring), rise0 = spread(*ring);
    Step(15); // half of the bounce effect's time, a quarter of the ring's
    EXPECT_GT(spread(*burst), spread0 * 2);
    // The burst fades evenly: 15 of its 30 frames leave about half of the starting alpha.
    EXPECT_NEAR(alpha(*burst), alpha0 * 0.5f, 0.05f);
    EXPECT_GT(width(*ring), width0);
    EXPECT_GT(spread(*ring), rise0);
    EXPECT_LT(alpha(*ring), ring->parts[0].baseAlpha);

    // 15 + 16 = 31 frames end the burst. Starting it again must bring back the first pose at once,
    // or the player would see a frame of faded sparks far from the bounce.
    Step(16);
    ASSERT_FALSE(Active(manager->boundEfList[0]));
    manager->BallEffectStart({1, 1, 1});
    EXPECT_FLOAT_EQ(spread(*burst), spread0);
    EXPECT_FLOAT_EQ(alpha(*burst), alpha0);
}

// A missing template means that no entry is added at all, not an empty one, and the update copes
// with empty lists.
TEST_F(WorldEffectManagerTest, WithoutTemplatesNothingIsShown) {
    manager->boundEfOriginal = nullptr;
    manager->cupEffectOriginal = nullptr;
    manager->BallEffectStart({0, 0, 0});
    manager->CupInEffectStart({0, 0, 0}, {1, 1, 1});
    Step(1);
    EXPECT_TRUE(manager->boundEfList.empty());
    EXPECT_TRUE(manager->cupEffectList.empty());
}

// A point text on a canvas as the cup's gauge holds it: a rectangle, two labels, a fade group and a one-second
// animation.
class PointGetEffectTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        GameObject* o = GameObject::Create("PointGetEffect", canvas);
        rect = o->AddComponent<Engine::RectTransform>();
        group = o->AddComponent<Engine::CanvasGroup>();
        animator = o->AddComponent<Engine::Animator>();
        auto controller = std::make_shared<Engine::AnimatorController>();
        // The state's length of one second sets how long the text stays up; the frame counts in
        // the tests below are measured against it.
        controller->State("PointGet", 1.0f);
        animator->SetController(controller);
        effect = o->AddComponent<PointGetEffect>();
        effect->effectAnimator = animator;
        effect->pointValueText = GameObject::Create("Value", o)->AddComponent<Engine::Text>();
        effect->boundCountText = GameObject::Create("Bounds", o)->AddComponent<Engine::Text>();
        // Starts hidden, as an element free for use does, so Shown turns true only through
        // PointGetEffectSet.
        o->SetActive(false);
    }
    static void Step(int n) { Frames(n); }
    bool Shown() const { return effect->GetGameObject()->GetActiveSelf(); }

    Engine::RectTransform* rect = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::Animator* animator = nullptr;
    PointGetEffect* effect = nullptr;
};

TEST_F(PointGetEffectTest, ShowsTheAmountAndBouncesRisesFadesAndHidesAfterItsAnimation) {
    rect->anchoredPosition = {300, 300}; // left over from elsewhere: the text starts at the gauge's point
    effect->PointGetEffectSet(1234.5, 12);
    // 1234.5 is shortened to thousands with a letter: 1.2345 becomes 1.23 followed by A. Small
    // values such as 20 or 0 are written plainly.
    EXPECT_EQ(effect->pointValueText->text, "1.23A");
    EXPECT_EQ(effect->boundCountText->text, "12");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(rect->anchoredPosition, Engine::Vector2(0, 0));

    Step(30);
    EXPECT_TRUE(Shown());
    EXPECT_GT(rect->anchoredPosition.y, 60);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "the fade starts late in the run";
    // 30 + 22 = 52 frames, or 0.867 s, where the late fade is well under way. Ten more make 62
    // frames, just over the second.
    Step(22);
    EXPECT_LT(group->alpha, 0.6f);
    Step(10); // past the end of the one-second state
    EXPECT_FALSE(Shown());
    EXPECT_EQ(rect->anchoredPosition, Engine::Vector2(0, 0));

    effect->PointGetEffectSet(0, 0);
    EXPECT_EQ(effect->pointValueText->text, "0");
    EXPECT_EQ(effect->boundCountText->text, "0");
    // The earlier run left the group faded, so a new set has to restore full alpha or the text
    // would stay invisible.
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(PointGetEffectTest, ASecondSetDuringARunStartsTheRunAgain) {
    effect->PointGetEffectSet(10, 1);
    Step(48); // 0.8 s
    effect->PointGetEffectSet(20, 2);
    // 48 + 24 = 72 frames since the first set would be past its end, but only 24 frames, or 0.4 s,
    // of the second run have passed. The last 40 bring that run to 64 frames and end it.
    Step(24); // 1.2 s after the first
    EXPECT_TRUE(Shown());
    EXPECT_EQ(effect->pointValueText->text, "20");
    Step(40);
    EXPECT_FALSE(Shown());
}

// An element must not stay marked as shown when nothing can end its run. Without an animator it
// appears and is hidden within two frames; under an inactive parent it is not shown at all.
TEST_F(PointGetEffectTest, WithoutAnAnimatorOrUnderAHiddenParentTheElementIsFreeAgain) {
    effect->effectAnimator = nullptr;
    effect->PointGetEffectSet(5, 0);
    EXPECT_TRUE(Shown());
    Step(2);
    EXPECT_FALSE(Shown());

    effect->effectAnimator = animator;
    GameObject* parent = effect->GetGameObject()->GetParent();
    parent->SetActive(false);
    effect->PointGetEffectSet(5, 0);
    // Shown reads the element's own flag, not the one inherited from the parent, so this proves
    // that the element switched itself off.
    EXPECT_FALSE(Shown());

    // Hiding the parent mid-run ends the run: shown again, the parent holds no frozen text.
    parent->SetActive(true);
    effect->PointGetEffectSet(5, 0);
    Step(20);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(rect->anchoredPosition, Engine::Vector2(0, 0));
}

} // namespace

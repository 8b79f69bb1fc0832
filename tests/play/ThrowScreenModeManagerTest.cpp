#include "play/ThrowScreenModeManager.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;

// Three panels as the game's interface has them: a footer 200 high at the bottom, a side panel at the left edge
// and a right panel at the right edge. One update per 60 Hz frame, as the controller calls it.
class ThrowScreenModeManagerTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        footer = Panel(canvas, "Footer", {0, 100}, {1080, 200});
        side = Panel(canvas, "Side", {90, 200}, {160, 360});
        right = Panel(canvas, "Right", {-90, 200}, {160, 360});
        manager = GameObject::Create("Panels")->AddComponent<ThrowScreenModeManager>();
        manager->footerUIParent = footer;
        manager->sideUIParent = side;
        manager->rightUIParent = right;
        manager->cameraMove = GameObject::Create("Camera")->AddComponent<CameraMove>(); // not in camera mode
        manager->Initialize();
    }
    static RectTransform* Panel(GameObject* parent, const char* name, Vector2 at, Vector2 size) {
        auto* r = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return r;
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Runtime::Frame(1.0 / 60.0);
            manager->ThrowScreenModeUpdate();
        }
    }
    void Press() { manager->SetUp(1); }
    void Release() { manager->BallTapReleased(); }
    bool Shown() const { return footer->GetGameObject()->GetActiveSelf(); }
    void ExpectAllAt(Vector2 f, Vector2 s, Vector2 r) const {
        EXPECT_EQ(footer->anchoredPosition, f);
        EXPECT_EQ(side->anchoredPosition, s);
        EXPECT_EQ(right->anchoredPosition, r);
    }

    RectTransform* footer = nullptr;
    RectTransform* side = nullptr;
    RectTransform* right = nullptr;
    ThrowScreenModeManager* manager = nullptr;
};

TEST_F(ThrowScreenModeManagerTest, PressSlidesOutAndPanelsReturnFiveSecondsAfterTheRelease) {
    Press();
    Release();
    Step(10); // 0.15 s: half way
    EXPECT_NEAR(footer->anchoredPosition.y, 100 - 200, 8);
    EXPECT_TRUE(Shown());
    Step(11); // past 0.3 s
    ExpectAllAt({0, 100 - 2 * 200}, {90 - 120, 200}, {-90 + 120, 200});
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(side->GetGameObject()->GetActiveSelf());
    EXPECT_FALSE(right->GetGameObject()->GetActiveSelf());

    Step(290 - 21); // 4.83 s after the release
    EXPECT_FALSE(Shown());
    Step(12); // 5.03 s
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(side->GetGameObject()->GetActiveSelf());
    EXPECT_TRUE(right->GetGameObject()->GetActiveSelf());
    Step(21);
    ExpectAllAt({0, 100}, {90, 200}, {-90, 200});
    EXPECT_EQ(manager->state, ThrowScreenModeManager::State::open);
}

TEST_F(ThrowScreenModeManagerTest, APressDuringTheLagHoldsThePanelsUntilFiveSecondsAfterTheLastRelease) {
    Press();
    Release();
    Step(240); // 4 s
    Press();
    Step(60); // held for a second: nothing counts while the pointer is down
    Release();
    Step(290); // 4.83 s after the last release, 9.83 s after the first
    EXPECT_FALSE(Shown());
    Step(12);
    EXPECT_TRUE(Shown());
}

TEST_F(ThrowScreenModeManagerTest, ASlideThatTurnsRoundCarriesOnFromWhereThePanelsAre) {
    Press();
    Step(6); // a third of the way out
    const float outY = footer->anchoredPosition.y;
    ASSERT_LT(outY, 100);
    ASSERT_GT(outY, -300);
    manager->SetUp(0);
    Step(1);
    EXPECT_NEAR(footer->anchoredPosition.y, outY, 30) << "no jump to the hidden end";
    Step(3);
    Press(); // and out again while coming back
    const float backY = footer->anchoredPosition.y;
    Step(1);
    EXPECT_NEAR(footer->anchoredPosition.y, backY, 30);
    Step(20);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(footer->anchoredPosition.y, -300);
}

TEST_F(ThrowScreenModeManagerTest, NothingMovesBeforeTheFirstSetUpAndTheRightPanelIsOptional) {
    Release();
    Step(400);
    ExpectAllAt({0, 100}, {90, 200}, {-90, 200});
    manager->rightUIParent = nullptr;
    Press();
    Release();
    Step(20);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(right->GetGameObject()->GetActiveSelf()) << "not managed any more";
}

// A tap on the field while the panels are away after a throw: they slide straight back instead of after the lag;
// panels already shown do not jump out to slide in again.
TEST_F(ThrowScreenModeManagerTest, ShowNowBringsAwayPanelsBackAndLeavesShownOnesAlone) {
    manager->ShowNow();
    Step(30);
    ExpectAllAt({0, 100}, {90, 200}, {-90, 200});
    EXPECT_EQ(manager->state, ThrowScreenModeManager::State::none);

    Press();
    Release();
    Step(60); // away, 1 s into the 5 s lag
    EXPECT_FALSE(Shown());
    manager->ShowNow();
    EXPECT_TRUE(Shown());
    Step(19);
    ExpectAllAt({0, 100}, {90, 200}, {-90, 200});
    Step(600);
    EXPECT_TRUE(Shown()) << "no lag left to send them away again";
}

} // namespace

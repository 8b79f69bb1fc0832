// The small pieces the screens share: the camera aspect, gauges, scroll-to-item, screen-anchored labels, the
// animation wait and the art catalogue.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "presentation/GaugeAction.h"
#include "presentation/ModelInfomation.h"
#include "presentation/ModelTrackingUi.h"
#include "presentation/ProvisionalAdjustAspect.h"
#include "presentation/ScrollSet.h"
#include "presentation/WaitForAnimation.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;

TEST(ProvisionalAdjustAspectTest, ViewportsForScreensOfOtherShapes) {
    struct Case {
        float w, h, sw, sh;
        Rect expected;
    } cases[] = {
        {9, 16, 1080, 1920, {0, 0, 1, 1}},                         // the designed shape
        {9, 16, 1080, 2340, {0, (1 - 0.8205f) / 2, 1, 0.8205f}},   // 9:19.5: full width, about 82 % height
        {9, 16, 1536, 2048, {(1 - 0.75f) / 2, 0, 0.75f, 1}},       // 3:4 tablet: bars left and right
        {9, 16, 1920, 1080, {(1 - 0.3164f) / 2, 0, 0.3164f, 1}},   // landscape window: a portrait column
        {16, 9, 1920, 1080, {0, 0, 1, 1}},                         // landscape design on landscape
        {16, 9, 2340, 1080, {(1 - 0.8205f) / 2, 0, 0.8205f, 1}},   // wider than designed
    };
    for (const Case& c : cases) {
        const Rect r = ProvisionalAdjustAspect::Viewport(c.w, c.h, c.sw, c.sh);
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
        EXPECT_NEAR(r.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    }
}

// The screen size belongs to the process-wide Application, so a test that changes it would leak
// the new shape into later tests; TearDown puts the portrait size back.
class PresentationPiecesTest : public TestSupport::EngineFixture {
protected:
    void TearDown() override {
        Application::Instance().SetScreenSize(1080, 1920);
        EngineFixture::TearDown();
    }
};

TEST_F(PresentationPiecesTest, TheAspectComponentSetsItsCameraAndReportsAMissingOne) {
    // Set before the component is added, because the camera rect is checked straight after
    // AddComponent, with no frame in between.
    Application::Instance().SetScreenSize(1080, 2340);
    GameObject* o = GameObject::Create("Main Camera");
    Camera* camera = o->AddComponent<Camera>();
    o->AddComponent<ProvisionalAdjustAspect>();
    EXPECT_NEAR(camera->rect.height, 0.8205f, 1e-3);
    EXPECT_NEAR(camera->rect.y, 0.0897f, 1e-3);
    // Capturing starts before the faulty object exists, so a message logged while the component is
    // being added counts too. Three frames run afterwards, and a count of exactly 1 shows that the
    // report is not repeated per frame.
    LogCapture log;
    GameObject::Create("NoCamera")->AddComponent<ProvisionalAdjustAspect>();
    Frames(3);
    EXPECT_EQ(std::count(log.errors().begin(), log.errors().end(), "cameraが設定されていません。"), 1);
}

TEST_F(PresentationPiecesTest, GaugesFillInProportionAndStayInRange) {
    Image* gauge = GameObject::Create("Gauge")->AddComponent<Image>();
    struct Case {
        // The fill is status / max held to 0..1: 5 / 4 = 1.25 becomes 1 and -1 / 4 becomes 0. A
        // zero max must give an empty gauge; clamping alone would turn 2 / 0, which is infinity,
        // into a full one.
        double status, max;
        float fill;
    } cases[] = {{3, 4, 0.75f}, {5, 4, 1}, {-1, 4, 0}, {2, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        GaugeAction::GaugeFillAmount(c.status, c.max, gauge);
        EXPECT_FLOAT_EQ(gauge->GetFillAmount(), c.fill) << c.status << " / " << c.max;
    }
    GaugeAction::FillAmoutSet(1.7f, gauge);
    EXPECT_FLOAT_EQ(gauge->GetFillAmount(), 1);
    // NaN fails every ordered comparison, so a clamp made of plain < and > tests would let it
    // through. The expected result is an empty gauge.
    GaugeAction::FillAmoutSet(std::nanf(""), gauge);
    EXPECT_FLOAT_EQ(gauge->GetFillAmount(), 0);
    GaugeAction::FillAmoutSet(0.5f, nullptr); // ignored
}

// A routine host for the scroll and the animation wait.
class Host final : public Component {};

TEST_F(PresentationPiecesTest, ScrollToItemGlidesToTheItemAndRestoresTheMovementType) {
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>()->SetFillParent();
    GameObject* view = GameObject::Create("Scroll", canvasObject);
    auto* viewRect = view->AddComponent<RectTransform>();
    viewRect->sizeDelta = {800, 600};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Differs from the Clamped mode used during the glide, so the last check can tell a restored
    // mode from one that was left behind.
    scroll->movementType = MovementType::Elastic;
    GameObject* content = GameObject::Create("Content", view);
    auto* contentRect = content->AddComponent<RectTransform>();
    // The content hangs from the top edge of the view, with its pivot on that edge too. A growing
    // anchoredPosition.y therefore pushes it up and brings lower items into view.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->sizeDelta = {0, 3000};
    scroll->content = contentRect;
    GameObject* item = GameObject::Create("Item7", content);
    auto* itemRect = item->AddComponent<RectTransform>();
    itemRect->anchorMin = itemRect->anchorMax = {0.5f, 1};
    itemRect->anchoredPosition = {0, -1500};
    itemRect->sizeDelta = {700, 150};

    const float goal = ScrollSet::TargetPosition(*scroll, *itemRect);
    // 1500 is the item's offset below the top of the content and 300 is half of the view's height
    // of 600. The sum, 1800, lies inside the scroll range of 3000 - 600 = 2400, so clamped
    // movement does not cut it short.
    EXPECT_FLOAT_EQ(goal, 300 + 1500);
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    // At 50 units a frame the 1800 units take about 36 frames. Two frames therefore land in the
    // middle of the glide, and the 60 that follow are more than enough to finish it.
    host->StartCoroutine(ScrollSet::AdjusVerticalScroll(scroll, itemRect, 30)); // 3,000 units/s: 50 a frame
    Frames(2);
    EXPECT_EQ(scroll->movementType, MovementType::Clamped) << "clamped while it moves";
    EXPECT_GT(contentRect->anchoredPosition.y, 0);
    EXPECT_LT(contentRect->anchoredPosition.y, goal) << "it glides rather than jumps";
    Frames(60);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition.y, goal) << "ends exactly on the target";
    EXPECT_EQ(scroll->movementType, MovementType::Elastic);
}

TEST_F(PresentationPiecesTest, ATrackedLabelSitsOnTheProjectedPointOfItsTarget) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>()->SetFillParent();
    GameObject* label = GameObject::Create("Label", canvasObject);
    auto* labelRect = label->AddComponent<RectTransform>();
    // With both anchors in the lower left corner, anchoredPosition counts from the canvas origin
    // and can be compared directly with the mapped screen point.
    labelRect->anchorMin = labelRect->anchorMax = {0, 0};
    GameObject* target = GameObject::Create("Cup");
    target->GetTransform().SetPosition({1, 0, 5});
    auto* tracking = label->AddComponent<ModelTrackingUi>();
    tracking->targetObje = target;
    tracking->trackingObje = labelRect;
    tracking->canvas = canvas;
    // The label is moved during the frame update, so its position is compared only after a frame
    // has run.
    Frames(1);
    // The tracked point lies 1.5 above the target's own position: a target at (1, 0, 5) puts the
    // label on the projection of (1, 1.5, 5). The canvas mapping then turns screen pixels into
    // canvas units.
    const Vector3 screen = camera->WorldToScreenPoint({1, 1.5f, 5});
    const Vector2 expected = canvas->Mapping().FromScreen({screen.x, screen.y});
    EXPECT_NEAR(labelRect->anchoredPosition.x, expected.x, 1e-3);
    EXPECT_NEAR(labelRect->anchoredPosition.y, expected.y, 1e-3);
    target->GetTransform().SetPosition({-1, 0, 5});
    Frames(1);
    EXPECT_LT(labelRect->anchoredPosition.x, expected.x) << "it follows the target";
}

TEST_F(PresentationPiecesTest, WaitingForAnAnimationEndsAtItsEndOrWhenItsObjectIsHidden) {
    auto controller = std::make_shared<AnimatorController>();
    // Pop lasts 0.5 s, which is 30 frames at 60 a second, and then hands over to the looping Idle.
    // The wait has to end with Pop: it is still pending after 20 frames and over after 35,
    // although the animator itself goes on running.
    controller->State("Pop", 0.5f).State("Idle", 1, true).AfterEnd("Pop", "Idle");
    GameObject* o = GameObject::Create("Effect");
    auto* animator = o->AddComponent<Animator>();
    animator->SetController(controller);
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    bool done = false;
    // The pointers are passed as parameters because a coroutine copies its parameters into its own
    // frame. Captures would live in the temporary lambda, which is destroyed at the end of this
    // statement while the routine is still suspended.
    host->StartCoroutine([](Animator* a, bool* flag) -> Routine {
        co_await WaitForAnimation(a, 0);
        *flag = true;
    }(animator, &done));
    Frames(20);
    EXPECT_FALSE(done);
    Frames(15);
    EXPECT_TRUE(done);

    // The animator has moved on to Idle by now, so Pop is started again to give the second wait
    // something unfinished.
    animator->Play("Pop");
    done = false;
    host->StartCoroutine([](Animator* a, bool* flag) -> Routine {
        co_await WaitForAnimation(a, 0);
        *flag = true;
    }(animator, &done));
    LogCapture log;
    // Only the animated object is hidden. The routine runs on the separate host, which stays
    // active, so it can notice the change and finish. Two frames are far short of Pop's 30, so the
    // end cannot come from the animation itself.
    o->SetActive(false);
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.Contains("アニメーションが非アクティブ!! Effect"));
}

TEST_F(PresentationPiecesTest, TheArtCatalogueIsOnePersistentInstanceAndFallsBackToItsFirstPicture) {
    ModelInfomation& catalogue = ModelInfomation::Instance();
    EXPECT_EQ(&ModelInfomation::Instance(), &catalogue);
    // A second catalogue (a later scene's) removes itself.
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<ModelInfomation>();
    const Handle<GameObject> secondHandle(second); // taken while it lives: the pointer dangles after the frame
    Frames(1);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(&ModelInfomation::Instance(), &catalogue);

    Image* icon = GameObject::Create("Icon")->AddComponent<Image>();
    catalogue.BallImageSet(icon, 3);
    // The colour stands in for the picture here: the test tells table entries apart by their tint.
    const Color third = icon->color;
    catalogue.BallImageSet(icon, 1);
    const Color first = icon->color;
    EXPECT_NE(third.r, first.r);
    catalogue.BallImageSet(icon, 999); // outside the table: position 0
    EXPECT_EQ(icon->color.r, first.r);
    EXPECT_TRUE(catalogue.BallTexCheck(1));
    // Ball numbers count from 1, so the last valid number equals the table size, while 0 and size
    // + 1 are rejected.
    EXPECT_TRUE(catalogue.BallTexCheck(static_cast<int>(catalogue.ballTextures.size())));
    EXPECT_FALSE(catalogue.BallTexCheck(0));
    EXPECT_FALSE(catalogue.BallTexCheck(static_cast<int>(catalogue.ballTextures.size()) + 1));

    catalogue.MedalImageSet(icon, 3); // the rank itself, not rank − 1
    EXPECT_EQ(icon->color.r, catalogue.medalImageSprites[3].color.r);

    MeshRenderer* ball = GameObject::Create("Ball")->AddComponent<MeshRenderer>(PrimitiveMesh::Sphere);
    // Ball number 2 reads ballTextures[1], one less than the number, unlike the medals above,
    // which use the rank as the index.
    catalogue.BallTextureSet(ball, 2);
    EXPECT_EQ(ball->material.color.r, catalogue.ballTextures[1].color.r);

    LogCapture log;
    std::vector<ModelInfomation::Picture> kept;
    // Swapping with an empty vector empties the cup table while keeping its pictures. The
    // catalogue outlives scenes, so the swap back at the end is needed or later users would find
    // no cups.
    kept.swap(catalogue.cupImageSprites);
    // A marker value: if it is still there after the call, an empty table left the image alone and
    // was reported in the log instead of being indexed.
    icon->sprite = "unchanged";
    catalogue.CupImageSet(icon, 1);
    EXPECT_EQ(icon->sprite, "unchanged");
    EXPECT_TRUE(log.Contains("素材が入っていない"));
    kept.swap(catalogue.cupImageSprites);
}

} // namespace

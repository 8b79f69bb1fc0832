/*
 * Checks the screen rectangles that RectTransform works out for a small tree: a canvas, an element
 * on it and in one test a child of that element. Anchors, pivot, position and size are set in
 * canvas units whose y runs up, while the expected rectangles are in pixels with y running down
 * from the top edge. The canvas scale follows the width, 1080 units across, so half the width
 * halves the sizes. The screen size is shared application state, which the fixture puts back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    constexpr float eps = 0.01f;
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.width, expected.width, eps) << what;
    EXPECT_NEAR(actual.height, expected.height, eps) << what;
}

class RectTransformTest : public TestSupport::EngineFixture {
protected:
    void TearDown() override {
        // The size outlives a test, and the scaled-parent test relies on 1080×1920 without setting
        // it.
        Application::Instance().SetScreenSize(1080, 1920);
        EngineFixture::TearDown();
    }
    GameObject* MakeCanvas() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        return canvas;
    }
    static RectTransform* Element(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
};

struct LayoutCase {
    const char* name;
    std::function<void(RectTransform&)> setup;
    Rect atReference; // 1080×1920: one pixel per canvas unit
    Rect atTallHalf;  // 540×1170 (9:19.5): width matched, half scale, canvas 1080×2340
};

TEST_F(RectTransformTest, ScreenRectsFollowAnchorsPivotAndScreenSize) {
    const LayoutCase cases[] = {
        {"centred, fixed size",
         [](RectTransform& r) {
             // Only the size is set, so the default anchors and pivot do the centring: (1080 -
             // 200) / 2 = 440 and (1920 - 100) / 2 = 910.
             r.sizeDelta = {200, 100};
         },
         {440, 910, 200, 100},
         {220, 560, 100, 50}},
        {"footer: stretched along the bottom edge",
         [](RectTransform& r) {
             r.anchorMin = {0, 0};
             r.anchorMax = {1, 0};
             r.pivot = {0.5f, 0};
             r.sizeDelta = {0, 200};
         },
         {0, 1720, 1080, 200},
         {0, 1070, 540, 100}},
        {"top-right corner with an inset",
         [](RectTransform& r) {
             r.anchorMin = r.anchorMax = r.pivot = {1, 1};
             // Both steps lead inwards from the corner: the right edge is at 1060, so x is 960,
             // and the top is 30 pixels down.
             r.anchoredPosition = {-20, -30};
             r.sizeDelta = {100, 50};
         },
         {960, 30, 100, 50},
         {480, 15, 50, 25}},
        {"stretched with margins set through the offsets",
         [](RectTransform& r) {
             r.anchorMin = {0, 0};
             r.anchorMax = {1, 1};
             r.SetOffsetMin({10, 20});
             // The offsets count from the lower left and the upper right anchor, so the width is
             // 1080 - 10 - 30 = 1040, the height 1920 - 20 - 40 = 1860, and y is the top margin of
             // 40.
             r.SetOffsetMax({-30, -40});
         },
         {10, 40, 1040, 1860},
         {5, 20, 520, 1140}},
    };
    for (const LayoutCase& c : cases) {
        GameObject* canvas = MakeCanvas();
        RectTransform* r = Element(canvas, "E");
        c.setup(*r);
        Application::Instance().SetScreenSize(1080, 1920);
        ExpectRect(r->GetScreenRect(), c.atReference, c.name);
        Application::Instance().SetScreenSize(540, 1170);
        ExpectRect(r->GetScreenRect(), c.atTallHalf, c.name);
        GameObject::Destroy(canvas);
        Frames(1);
    }
}

TEST_F(RectTransformTest, ChildIsPlacedInItsScaledParent) {
    GameObject* canvas = MakeCanvas();
    RectTransform* parent = Element(canvas, "Panel");
    parent->sizeDelta = {200, 100};
    parent->GetTransform().SetLocalScale({2, 2, 1});
    RectTransform* child = Element(parent->GetGameObject(), "Label");
    child->anchorMin = child->anchorMax = {0, 0.5f};
    child->pivot = {0, 0.5f};
    child->anchoredPosition = {10, 0};
    child->sizeDelta = {50, 20};

    ExpectRect(parent->GetScreenRect(), {340, 860, 400, 200}, "parent scaled about its pivot");
    // The anchor is the middle of the parent's left edge, (340, 960). The 10 units double to 20
    // pixels, giving x = 360, and 50×20 becomes 100×40 around y = 960.
    ExpectRect(child->GetScreenRect(), {360, 940, 100, 40}, "child at the parent's left edge, scaled with it");

    Vector2 local;
    // The parent's scale is divided out again: (410 - 360) / 2 = 25.
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*child, {410, 960}, &local));
    EXPECT_NEAR(local.x, 25, 1e-3); // the child's own units: half its width right of its left pivot
    EXPECT_NEAR(local.y, 0, 1e-3);
}

TEST_F(RectTransformTest, CameraCanvasCoversOnlyItsCameraViewport) {
    Application::Instance().SetScreenSize(1000, 2000);
    auto* camera = GameObject::Create("Cam")->AddComponent<Camera>();
    camera->rect = {0, 0.1f, 1, 0.8f}; // letterboxed: pixels 200..1800 of the height
    GameObject* canvasObject = MakeCanvas();
    auto* canvas = canvasObject->GetComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    RectTransform* footer = Element(canvasObject, "Footer");
    footer->anchorMin = {0, 0};
    footer->anchorMax = {1, 0};
    footer->pivot = {0.5f, 0};
    footer->sizeDelta = {0, 200};

    const float scale = 1000.0f / 1080.0f;
    EXPECT_NEAR(canvas->ScaleFactor(), scale, 1e-5);
    // 200 units are 200 × 1000 / 1080, about 185.2 pixels, so the footer's top is near 1614.8.
    ExpectRect(footer->GetScreenRect(), {0, 1800 - 200 * scale, 1000, 200 * scale}, "footer on the viewport's bottom");
}

} // namespace

/*
 * Checks the camera's conversions between world, viewport and screen space, and the rules for
 * which camera is the main one. The fixture sets a 1080 by 1920 screen and one tagged camera,
 * which the tests then switch between perspective and orthographic or move. Screen points carry
 * pixels in x and y, measured from the top-left corner, and depth in front of the camera in z.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// The tolerance is absolute and applies to each axis separately, so callers choose it by unit:
// pixels for screen points, world units for positions.
void ExpectNear(Vector3 a, Vector3 b, float eps, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Application::Instance().SetScreenSize(1080, 1920);
        GameObject* o = GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        // The camera is both offset and tilted so that a conversion that skipped the position or
        // the rotation would give a wrong answer.
        o->GetTransform().SetPosition({1, 2, -10});
        o->GetTransform().SetEulerAngles({15, 30, 0});
        camera = o->AddComponent<Camera>();
    }
    Camera* camera = nullptr;
};

TEST_F(CameraTest, PointStraightAheadIsAtTheScreenCentre) {
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        const Transform& t = camera->GetTransform();
        // Seven units along the view direction must come back as depth 7 at half of 1080 by 1920,
        // whichever projection is used.
        const Vector3 ahead = t.GetPosition() + t.Forward() * 7;
        ExpectNear(camera->WorldToScreenPoint(ahead), {540, 960, 7}, 1e-2f, ortho ? "ortho" : "perspective");
    }
}

TEST_F(CameraTest, ScreenAndWorldConversionsRoundTrip) {
    struct Case {
        bool ortho;
        Rect viewport;
        Vector3 screen;
    };
    // The cases cover both projections, full and partial viewports, and corners as well as inner
    // points, since an error in viewport offset or scale can vanish at the centre.
    const Case cases[] = {
        {false, {0, 0, 1, 1}, {0, 0, 10}},         // top-left corner
        {false, {0, 0, 1, 1}, {1080, 1920, 1.7f}}, // bottom-right, close
        {false, {0, 0.1f, 1, 0.8f}, {300, 1500, 50}},
        {true, {0, 0, 1, 1}, {100, 200, 10}},
        {true, {0.25f, 0, 0.5f, 1}, {540, 1800, 3}},
    };
    for (const Case& c : cases) {
        camera->orthographic = c.ortho;
        camera->rect = c.viewport;
        const Vector3 world = camera->ScreenToWorldPoint(c.screen);
        ExpectNear(camera->WorldToScreenPoint(world), c.screen, 2e-2f, "screen -> world -> screen");
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-3f, "world -> viewport -> world");
        // The ray through the screen point passes through the world point at that depth.
        const Ray ray = camera->ScreenPointToRay(c.screen);
        const Vector3 toPoint = world - ray.origin;
        // Subtracting the part of toPoint that runs along the ray leaves its perpendicular offset,
        // whose length is the point's distance from the ray. This relies on the direction having
        // unit length, and works wherever along the line the ray starts.
        const Vector3 off = toPoint - ray.direction * Vector3::Dot(toPoint, ray.direction);
        EXPECT_NEAR(off.Magnitude(), 0, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenAxesPointRightAndDownAndTheFieldOfViewIsVertical) {
    // With the camera at the origin and unrotated, depth is simply world z and the expected edges
    // can be worked out by hand.
    camera->GetTransform().SetPosition({0, 0, 0});
    camera->GetTransform().SetRotation(Quaternion::Identity());
    camera->fieldOfView = 90; // at depth 1 the view spans y -1..1
    ExpectNear(camera->WorldToScreenPoint({0, 1, 1}), {540, 0, 1}, 1e-2f, "top edge");
    // At depth 1 the half height is 1, so the half width is the aspect ratio, 1080 / 1920 =
    // 0.5625.
    ExpectNear(camera->WorldToScreenPoint({1080.0f / 1920.0f, 0, 1}), {1080, 960, 1}, 1e-2f, "right edge");
    ExpectNear(camera->ScreenToViewportPoint({270, 480, 5}), {0.25f, 0.25f, 5}, 1e-6f);

    // The projection matrix agrees with the conversions.
    const Vector3 ndc =
        camera->ProjectionMatrix().MultiplyPoint(camera->WorldToCameraMatrix().MultiplyPoint({0.2f, -0.3f, 4}));
    const Vector3 vp = camera->WorldToViewportPoint({0.2f, -0.3f, 4});
    // Normalized coordinates run from -1 to 1 with y up, viewport coordinates from 0 to 1 with y
    // down, hence the flipped sign for y. Here ndc.y is -0.3 / 4 = -0.075, which gives (1 + 0.075)
    // / 2 = 0.5375, just below the middle.
    EXPECT_NEAR((ndc.x + 1) / 2, vp.x, 1e-5);
    EXPECT_NEAR((1 - ndc.y) / 2, vp.y, 1e-5);
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraAndTheCanvasCameraFollowsIt) {
    // This camera is enabled but untagged, so it must not be chosen as main.
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    Camera* canvasCamera = Camera::AddCanvasCamera(*camera->GetGameObject());
    EXPECT_TRUE(canvasCamera->orthographic);
    EXPECT_EQ(Camera::allCameras().back(), canvasCamera) << "drawn after the main camera";
    ExpectNear(canvasCamera->GetTransform().GetPosition(), camera->GetTransform().GetPosition(), 1e-5f);

    camera->SetEnabled(false);
    // The canvas camera sits on the tagged object, yet it does not step in when the main camera is
    // disabled.
    EXPECT_EQ(Camera::main(), nullptr);
    other->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    GameObject::Destroy(other->GetGameObject());
    // Destruction is carried out in the frame, so one must pass before main() is asked again.
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace

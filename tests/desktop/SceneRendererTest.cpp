#include "engine/backend/desktop/SceneRenderer.h"
#include "engine/backend/desktop/UIRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/desktop/DesktopFixture.h"

using namespace Engine;
using TestSupport::PixelAt;
using TestSupport::Rgb;

namespace {

TEST(SceneRendererPatternTest, EveryDocumentedPatternHasItsOwnShaderIndex) {
    std::set<int> seen;
    for (const char* name : {"wood", "checker", "stripes", "dots", "carpet", "tiles", "marble", "noise"}) {
        const int index = SceneRenderer::PatternIndex(name);
        EXPECT_GT(index, 0) << name;
        EXPECT_TRUE(seen.insert(index).second) << name;
    }
    EXPECT_EQ(SceneRenderer::PatternIndex(""), 0);
    EXPECT_EQ(SceneRenderer::PatternIndex("Wood"), 0); // names are exact; unknown ones draw plain
    EXPECT_EQ(SceneRenderer::PatternIndex("velvet"), 0);
}

class SceneRendererTest : public TestSupport::DesktopFixture {
protected:
    GameObject* Thing(const char* name, PrimitiveMesh mesh, Vector3 at, Vector3 scale, Color color,
                      GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(scale);
        Material m;
        m.color = color;
        o->AddComponent<MeshRenderer>(mesh, m);
        return o;
    }
    Camera* MainCamera(Vector3 at) {
        GameObject* o = GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<Camera>();
    }
    Rgb At(const Pixels& p, const Camera& cam, Vector3 world) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        return PixelAt(p, s.x, s.y);
    }
};

// A small room: the floor, a back wall, a red cup on the left and a blue ball on the right. Each must show up
// where the camera's own projection says, so a mirrored or flipped view, a wrong winding or a lost object
// all fail here.
TEST_F(SceneRendererTest, DrawsTheRoomAndTheCupWhereTheCameraSeesThem) {
    Camera* cam = MainCamera({0, 1, -5});
    Thing("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {20, 1, 20}, {0.55f, 0.35f, 0.2f});
    Thing("Wall", PrimitiveMesh::Box, {0, 2, 6}, {20, 4, 0.5f}, {0.9f, 0.85f, 0.7f});
    Thing("Cup", PrimitiveMesh::Cylinder, {-1.5f, 0.5f, 0}, {0.8f, 1, 0.8f}, {0.9f, 0.1f, 0.1f});
    GameObject* ball = Thing("Ball", PrimitiveMesh::Sphere, {1.5f, 1, 0}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.2f, 0.9f});
    ball->GetComponent<MeshRenderer>()->material.smoothness = 0.8f;

    // Something inside a closed box stays hidden: only a wrong winding (culling the near faces) shows it.
    Thing("Crate", PrimitiveMesh::Box, {1.6f, 2.8f, 3}, {1.2f, 1.2f, 1.2f}, {0.6f, 0.4f, 0.2f});
    Thing("Inside", PrimitiveMesh::Sphere, {1.6f, 2.8f, 3}, {0.6f, 0.6f, 0.6f}, {1, 0, 1})
        ->GetComponent<MeshRenderer>()
        ->material.unlit = true;

    const Pixels& p = Render();
    ASSERT_EQ(p.width, width);
    const Rgb crate = At(p, *cam, {1.6f, 2.8f, 2.4f});
    EXPECT_FALSE(crate.r > 200 && crate.b > 200 && crate.g < 60) << "the sphere inside the crate shows through";
    EXPECT_GT(crate.r, crate.b + 30);
    const Vector3 cupOnScreen = cam->WorldToScreenPoint({-1.5f, 0.5f, 0});
    EXPECT_LT(cupOnScreen.x, width / 2.0f); // the layout of the test itself: the cup is on the left

    const Rgb cup = At(p, *cam, {-1.5f, 0.5f, -0.4f}); // its near side
    EXPECT_GT(cup.r, cup.g + 60);
    EXPECT_GT(cup.r, cup.b + 60);
    const Rgb ballPx = At(p, *cam, {1.5f, 1, -0.4f});
    EXPECT_GT(ballPx.b, ballPx.r + 40);
    EXPECT_GT(ballPx.b, ballPx.g + 30);
    const Rgb floor = At(p, *cam, {0, 0, -2});
    EXPECT_GT(floor.r, floor.b + 30);
    EXPECT_GT(floor.g, floor.b);
    const Rgb wall = At(p, *cam, {0, 2.5f, 5.7f});
    EXPECT_GT(wall.r + wall.g + wall.b, floor.r + floor.g + floor.b); // cream above brown
}

// Unlit draws its colour exactly; inactive objects, disabled renderers and layers outside the camera's mask
// draw nothing; a transparent object lets what is behind it show through.
TEST_F(SceneRendererTest, HonoursUnlitActivationMaskAndTransparency) {
    Camera* cam = MainCamera({0, 1, -5});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    cam->cullingMask = ~(1 << 5);
    Thing("Glow", PrimitiveMesh::Box, {-1.5f, 1, 0}, {0.8f, 0.8f, 0.8f}, {0.2f, 0.8f, 0.3f})
        ->GetComponent<MeshRenderer>()
        ->material.unlit = true;
    Thing("Inactive", PrimitiveMesh::Box, {1.5f, 1, 0}, {0.8f, 0.8f, 0.8f}, {1, 0, 1})->SetActive(false);
    Thing("Disabled", PrimitiveMesh::Box, {0, 2, 0}, {0.8f, 0.8f, 0.8f}, {1, 0, 1})
        ->GetComponent<MeshRenderer>()
        ->SetEnabled(false);
    Thing("Masked", PrimitiveMesh::Box, {0, 0, 0}, {0.8f, 0.8f, 0.8f}, {1, 1, 0})->SetLayer(5);
    Thing("Behind", PrimitiveMesh::Box, {1.5f, -0.5f, 1}, {1, 1, 0.2f}, {1, 1, 1})
        ->GetComponent<MeshRenderer>()
        ->material.unlit = true;
    GameObject* glass = Thing("Glass", PrimitiveMesh::Quad, {1.5f, -0.5f, 0}, {1, 1, 1}, {0, 0, 1, 0.5f});
    glass->GetComponent<MeshRenderer>()->material.unlit = true;
    glass->GetComponent<MeshRenderer>()->material.transparent = true;

    const Pixels& p = Render();
    const Rgb glow = At(p, *cam, {-1.5f, 1, -0.4f});
    EXPECT_NEAR(glow.r, 51, 3);
    EXPECT_NEAR(glow.g, 204, 3);
    EXPECT_NEAR(glow.b, 77, 3);
    for (Vector3 hidden : {Vector3{1.5f, 1, -0.4f}, Vector3{0, 2, -0.4f}, Vector3{0, 0, -0.4f}}) {
        const Rgb px = At(p, *cam, hidden);
        EXPECT_LT(px.r + px.g + px.b, 30) << hidden.x << "," << hidden.y;
    }
    const Rgb mixed = At(p, *cam, {1.5f, -0.5f, 0}); // half blue over the white box
    EXPECT_NEAR(mixed.r, 128, 6);
    EXPECT_NEAR(mixed.b, 255, 3);
}

// The key light comes from above at the far right: a box standing in the room darkens the floor in front of
// it and to its left, and the floor elsewhere stays lit.
TEST_F(SceneRendererTest, FurnitureCastsAShadowOnTheFloor) {
    Camera* cam = MainCamera({0, 3, -5});
    cam->GetTransform().SetRotation(Quaternion::Euler(30, 0, 0));
    Thing("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f});
    Thing("Box", PrimitiveMesh::Box, {0, 1, 0}, {1, 1, 1}, {0.8f, 0.3f, 0.3f});
    const Pixels& p = Render();
    const Rgb shadowed = At(p, *cam, {-0.85f, 0, -0.65f});
    const Rgb lit = At(p, *cam, {1.5f, 0, -0.65f});
    EXPECT_LT(shadowed.g * 10, lit.g * 9) << shadowed.g << " vs " << lit.g;
}

// The renderers draw into whatever framebuffer the caller bound (the runner's offscreen frame) and leave it
// bound, with its viewport, after the shadow pass has used a framebuffer of its own: a pass that binds the
// window instead sends the scene past the frame the runner then shows.
TEST_F(SceneRendererTest, DrawsIntoTheCallersFramebufferAndLeavesItAsFound) {
    Camera* cam = MainCamera({0, 3, -5});
    cam->GetTransform().SetRotation(Quaternion::Euler(30, 0, 0));
    Thing("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f});
    Thing("Box", PrimitiveMesh::Box, {0, 1, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f});

    const int w = width, h = height;
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(3, 4, 50, 60);

    SceneRenderer scene;
    UIRenderer ui;
    ASSERT_TRUE(scene.Init() && ui.Init());
    scene.Render(w, h);
    EXPECT_GT(scene.LastStats().shadowCasters, 0) << "the shadow pass ran";
    ui.Render(w, h, "12.0 ms");

    GLint drawFbo = -1, readFbo = -1, viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(drawFbo, static_cast<GLint>(fbo));
    EXPECT_EQ(readFbo, static_cast<GLint>(fbo));
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 60}));

    // The box is in the caller's framebuffer, not only the clear colour.
    const Vector3 s = cam->WorldToScreenPoint({0, 1, -0.5f});
    unsigned char px[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(static_cast<GLint>(s.x), h - 1 - static_cast<GLint>(s.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_GT(px[0], px[1] + 60) << "red box at its projected point: " << int(px[0]) << "," << int(px[1]) << ","
                                 << int(px[2]);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
}

// A room at rest keeps last frame's shadow map and picture; a box that changes colour is drawn in its new colour
// (over the kept shadow map), and one that moves has its shadow drawn where it now is (a map kept too long
// leaves the old shadow on the floor).
TEST_F(SceneRendererTest, TheShadowMapAndThePictureAreKeptOnlyWhileNothingTheyShowChanges) {
    Camera* cam = MainCamera({0, 3, -5});
    cam->GetTransform().SetRotation(Quaternion::Euler(30, 0, 0));
    Thing("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f});
    GameObject* box = Thing("Box", PrimitiveMesh::Box, {0, 1, 0}, {1, 1, 1}, {0.8f, 0.3f, 0.3f});

    const int w = width, h = height;
    GLuint fbo = 0, rb[2] = {};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, w, h);
    const auto floorAt = [&](Vector3 world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        unsigned char px[4] = {};
        glReadPixels(static_cast<GLint>(s.x), h - 1 - static_cast<GLint>(s.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return std::vector<int>{px[0], px[1], px[2]};
    };
    const Vector3 shadowSpot{-0.85f, 0, -0.65f};

    SceneRenderer scene;
    ASSERT_TRUE(scene.Init());
    scene.Render(w, h);
    EXPECT_EQ(scene.LastStats().shadowReused, 0);
    const std::vector<int> shadowed = floorAt(shadowSpot);
    scene.Render(w, h);
    EXPECT_EQ(scene.LastStats().shadowReused, 1) << "nothing moved";
    EXPECT_EQ(scene.LastStats().sceneReused, 1);
    EXPECT_GT(scene.LastStats().shadowCasters, 0);
    EXPECT_EQ(floorAt(shadowSpot), shadowed);

    const Vector3 boxFront{0, 1, -0.5f};
    const std::vector<int> red = floorAt(boxFront);
    box->GetComponent<MeshRenderer>()->material.color = {0.2f, 0.3f, 0.9f};
    scene.Render(w, h);
    EXPECT_EQ(scene.LastStats().sceneReused, 0) << "a colour changed";
    EXPECT_EQ(scene.LastStats().shadowReused, 1);
    EXPECT_GT(floorAt(boxFront)[2], red[2] + 60) << "the box is blue now";

    box->GetTransform().SetPosition({5, 1, 3});
    scene.Render(w, h);
    EXPECT_EQ(scene.LastStats().shadowReused, 0) << "a caster moved";
    EXPECT_EQ(scene.LastStats().sceneReused, 0);
    EXPECT_GT(floorAt(shadowSpot)[1] * 9, shadowed[1] * 10) << "the old shadow is gone";

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
}

TEST_F(SceneRendererTest, WithoutAMainCameraOnlyTheBackgroundIsDrawn) {
    Thing("Cup", PrimitiveMesh::Box, {0, 0, 5}, {3, 3, 3}, {1, 0, 0});
    const Pixels& p = Render();
    const Rgb centre = PixelAt(p, width / 2.0f, height / 2.0f);
    EXPECT_LT(centre.r, 60);
}

// A custom mesh (a cup's open shell) shows from inside as well, and its GPU copy follows the mesh's lifetime.
TEST_F(SceneRendererTest, CustomMeshesAreTwoSidedAndFollowTheirMesh) {
    Camera* cam = MainCamera({0, 1, -5});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    auto mesh = std::make_shared<Mesh>();
    // A square wound to face +z, away from the camera: only a two-sided draw shows it.
    mesh->vertices = {{-1, 0, 0}, {-1, 2, 0}, {1, 2, 0}, {1, 0, 0}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    GameObject* o = Thing("Shell", PrimitiveMesh::Custom, {0, 0, 0}, {1, 1, 1}, {0.9f, 0.9f, 0.2f});
    o->GetComponent<MeshRenderer>()->customMesh = mesh;
    Rgb px = At(Render(), *cam, {0, 1, 0});
    EXPECT_GT(px.r, 100);
    EXPECT_GT(px.g, 100);

    // A new mesh object in place of the old one is drawn, not a stale copy of the freed one.
    auto other = std::make_shared<Mesh>();
    other->vertices = {{-1, 0, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, {1, 0, 0}};
    other->indices = {0, 1, 2, 0, 2, 3};
    o->GetComponent<MeshRenderer>()->customMesh = other;
    mesh.reset();
    px = At(Render(), *cam, {0, 1, 0});
    EXPECT_LT(px.r + px.g + px.b, 30);
}

} // namespace

/*
 * Checks how a Rigidbody turns its settings into motion: kinematic switching, force modes, gravity
 * per body, changes made while inactive, and reuse of one body over several throws. The tests set
 * up a body, run frames so that the fixed steps take effect, then read the Transform or the
 * velocity. Exact comparisons are used where nothing may move the body at all, and ranges where
 * the integration decides the value.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include "engine/physics/World.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::Ball;
using PhysicsTest::ContactLog;
using PhysicsTest::Floor;

namespace {

class RigidbodyTest : public TestSupport::EngineFixture {};

TEST_F(RigidbodyTest, KinematicStopsFallingFollowsItsTransformAndFallsFromThereWhenReleased) {
    GameObject* ball = Ball("Ball", {0, 10, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Frames(30);
    // Half a second of fall gives about 4.9 m/s, so there is real speed for the kinematic switch
    // to drop.
    ASSERT_LT(rb->GetVelocity().y, -3.0f);

    rb->SetIsKinematic(true);
    const Vector3 held = ball->GetTransform().GetPosition();
    Frames(30);
    EXPECT_EQ(ball->GetTransform().GetPosition(), held);
    ball->GetTransform().SetPosition({2, 6, 1});
    Frames(30);
    EXPECT_EQ(ball->GetTransform().GetPosition(), Vector3(2, 6, 1));
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange); // ignored while kinematic
    rb->SetVelocity({5, 5, 5});
    Frames(1);
    EXPECT_EQ(ball->GetTransform().GetPosition(), Vector3(2, 6, 1));

    rb->SetIsKinematic(false);
    EXPECT_EQ(rb->GetVelocity(), Vector3::Zero()); // from rest
    Frames(1);
    const Vector3 p = ball->GetTransform().GetPosition();
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.z, 1.0f);
    EXPECT_LT(p.y, 6.0f);
    // One 0.02 s step at 9.81 drops the ball by about 0.004, to 5.996. A second step would take it
    // to about 5.988 and fail.
    EXPECT_GT(p.y, 5.99f); // one step of free fall from rest
}

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicBodies) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.25f, 0});
    GameObject* paddle = GameObject::Create("Paddle");
    paddle->GetTransform().SetPosition({-1.5f, 0.5f, 0});
    paddle->AddComponent<BoxCollider>();
    paddle->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* log = ball->AddComponent<ContactLog>();
    Frames(10);
    for (int i = 0; i < 40; ++i) {
        // The unit box's front face starts at x = -1 and reaches the ball's edge at -0.25 after
        // 0.75 / 0.05 = 15 moves; it ends at x = 1.
        paddle->GetTransform().Translate({0.05f, 0, 0});
        Frames(1);
    }
    EXPECT_GT(ball->GetTransform().GetPosition().x, 0.4f);
    // The floor at the start, then the paddle.
    EXPECT_EQ(log->Count("CollisionEnter"), 2);
    EXPECT_EQ(paddle->GetTransform().GetPosition().y, 0.5f); // nothing pushes back
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirOwnRules) {
    // VelocityChange ignores mass, Impulse gives 1 / 2 = 0.5, Force gives 100 / 2 * 0.02 = 1, and
    // Acceleration gives 50 * 0.02 = 1 whatever the mass.
    struct Case {
        ForceMode mode;
        Vector3 amount;
        float expectedVx;
    };
    // Mass 2, one fixed step of 0.02 s.
    for (Case c : {Case{ForceMode::VelocityChange, {1, 0, 0}, 1.0f}, Case{ForceMode::Impulse, {1, 0, 0}, 0.5f},
                   Case{ForceMode::Force, {100, 0, 0}, 1.0f}, Case{ForceMode::Acceleration, {50, 0, 0}, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetUp();
        GameObject* ball = Ball("Ball", {0, 5, 0});
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        Frames(1);
        rb->AddForce(c.amount, c.mode);
        Frames(1);
        EXPECT_NEAR(rb->GetVelocity().x, c.expectedVx, 1e-4f);
        Frames(1); // Force and Acceleration do not carry over into the next step
        EXPECT_NEAR(rb->GetVelocity().x, c.expectedVx, 1e-4f);
        TearDown();
    }
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedPerBody) {
    GameObject* floating = Ball("Floating", {0, 5, 0});
    GameObject* falling = Ball("Falling", {2, 5, 0});
    auto* rb = floating->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Physics::World::Instance().SetGravity({0, -20, 0}); // must not switch it back on
    Frames(30);
    EXPECT_EQ(floating->GetTransform().GetPosition().y, 5.0f);
    // At 20 m/s² half a second drops the ball by about 2.5, to y = 2.5.
    EXPECT_LT(falling->GetTransform().GetPosition().y, 3.0f);
    rb->SetUseGravity(true);
    Frames(10);
    EXPECT_LT(floating->GetTransform().GetPosition().y, 5.0f);
    // Gravity belongs to the shared World, so the test puts it back after using its own value.
    Physics::World::Instance().SetGravity({0, -9.81f, 0});
}

TEST_F(RigidbodyTest, SettingsMadeWhileInactiveApplyOnActivation) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    ball->SetActive(false);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    ball->SetActive(true);
    Frames(30); // half a second at 2 m/s, no fall
    EXPECT_NEAR(ball->GetTransform().GetPosition().z, 1.0f, 1e-3f);
    EXPECT_EQ(ball->GetTransform().GetPosition().y, 5.0f);
}

TEST_F(RigidbodyTest, ThrownBallPoolCycleReusesTheBody) {
    // The pool's cycle: stop (kinematic, collider off, hidden), place, release, launch.
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.25f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    auto* collider = ball->GetComponent<Collider>();
    auto* log = ball->AddComponent<ContactLog>();
    Frames(10);
    for (int cycle = 0; cycle < 3; ++cycle) {
        rb->SetVelocity(Vector3::Zero());
        rb->SetIsKinematic(true);
        collider->SetEnabled(false);
        Frames(5);
        ball->GetTransform().SetPosition({0, 1, -2});
        // The body has to be dynamic again before AddForce, or the launch would be ignored.
        rb->SetIsKinematic(false);
        collider->SetEnabled(true);
        rb->AddForce({0, 2, 3}, ForceMode::VelocityChange);
        Frames(1);
        EXPECT_GT(ball->GetTransform().GetPosition().z, -2.0f);
        // Thrown up at 2 m/s from height 1, the ball lands after about 0.65 s, well inside these
        // 1.5 s, so each cycle adds one enter.
        Frames(90);
    }
    EXPECT_EQ(log->Count("CollisionEnter"), 4); // resting at the start, then one landing per throw
}

} // namespace

/*
 * Checks the cups made by CupBuilder as physics objects. A ball dropped from above must settle on
 * the cup's floor and fire the trigger once, and one thrown from the side must be turned away by
 * the wall. A ContactLog on the trigger part records what entered. The position limits follow from
 * the default shape's sizes and a ball radius of 0.12, so changing either means working them out
 * again.
 */
#include "engine/physics/CupBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::Ball;
using PhysicsTest::ContactLog;
using PhysicsTest::Floor;

namespace {

class CupBuilderTest : public TestSupport::EngineFixture {};

TEST_F(CupBuilderTest, BallReleasedAboveTheCupRestsInsideAndEntersItsTriggerOnce) {
    // Released off centre, so it hits the rim side, rattles, and settles.
    struct Case {
        Vector3 from;
    };
    for (Case c : {Case{{0, 1.5f, 0}}, Case{{0.3f, 1.5f, 0.1f}}, Case{{-0.2f, 3, -0.35f}}}) {
        SCOPED_TRACE(c.from.x);
        // The fixture is rebuilt for each drop, so bodies from the preceding case cannot disturb
        // this one.
        SetUp();
        Floor();
        CupParts cup = CupBuilder::Build(CupShape{});
        cup.root->GetTransform().SetPosition({0, 0, 0});
        auto* cupLog = cup.trigger->AddComponent<ContactLog>();
        GameObject* ball = Ball("Ball", c.from, 0.12f);
        PhysicMaterial bouncy;
        bouncy.bounciness = 0.5f;
        ball->GetComponent<Collider>()->SetMaterial(bouncy);
        Frames(300);
        const Vector3 p = ball->GetTransform().GetPosition();
        // An inside radius of 0.5 less the ball's 0.12 leaves its centre at most 0.38 from the
        // axis, plus 0.01 of slack.
        EXPECT_LT(std::hypot(p.x, p.z), 0.5f - 0.12f + 0.01f);
        EXPECT_NEAR(p.y, 0.08f + 0.12f, 0.02f); // on the cup's floor
        EXPECT_LT(ball->GetComponent<Rigidbody>()->GetVelocity().Magnitude(), 0.05f);
        EXPECT_EQ(cupLog->Kinds(), std::vector<std::string>{"TriggerEnter:Ball"});
        EXPECT_EQ(cup.trigger->GetTag(), "CupIn");
        TearDown();
    }
}

TEST_F(CupBuilderTest, BallThrownAgainstTheOutsideStaysOut) {
    Floor();
    CupParts cup = CupBuilder::Build(CupShape{});
    auto* cupLog = cup.trigger->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {-2, 0.3f, 0}, 0.12f);
    ball->GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    // At 6 m/s a 0.02 s step covers 0.12, more than the wall's 0.58 - 0.5 = 0.08 thickness, so
    // discrete steps could skip past the wall.
    ball->GetComponent<Rigidbody>()->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    Frames(60);
    // The centre can come no nearer to the axis than 0.58 + 0.12 = 0.70, so with slack x must stay
    // below -0.69.
    EXPECT_LT(ball->GetTransform().GetPosition().x, -0.58f - 0.12f + 0.01f); // bounced off the wall
    EXPECT_TRUE(cupLog->entries.empty());
}

TEST_F(CupBuilderTest, OutOfRangeShapeIsClampedWithAnError) {
    LogCapture log;
    CupShape shape;
    shape.segments = 2;
    shape.innerRadius = -1;
    CupParts cup = CupBuilder::Build(shape);
    EXPECT_EQ(log.errors().size(), 1u);
    // The two bad values share one error, and segments is raised from 2 to 6.
    EXPECT_EQ(cup.root->GetChildren().size(), 1u + 6u + 1u); // floor, six walls, trigger
}

} // namespace

/*
 * Runs small scenes through the physics world and checks the contact events, resting positions and
 * raycast hits that come out. A test places static and moving objects, attaches a ContactLog where
 * events matter, runs frames at 60 per second, and compares the ordered event list. Several tests
 * change the scene from inside an event or between frames, by destroying, deactivating, moving or
 * rescaling, to pin down which side is told what. Tests that loop over cases rebuild the fixture
 * per case, so pointers from one case must not be used in the next.
 */
#include "engine/physics/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CupBuilder.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::Ball;
using PhysicsTest::ContactLog;
using PhysicsTest::Floor;
using PhysicsTest::TriggerBox;

namespace {

class WorldTest : public TestSupport::EngineFixture {};

TEST_F(WorldTest, SphereDroppedOnFloorGetsOneEnterWithContactOnTheFloorSurface) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 2, 0}, 0.5f);
    auto* ballLog = ball->AddComponent<ContactLog>();

    Frames(180); // three seconds: lands, settles, stays in contact

    // Both lists must match before entries[0] is read, hence ASSERT. The long stay in contact must
    // not repeat the enter.
    ASSERT_EQ(ballLog->Kinds(), std::vector<std::string>{"CollisionEnter:Floor"});
    ASSERT_EQ(floorLog->Kinds(), std::vector<std::string>{"CollisionEnter:Ball"});
    const auto& hit = ballLog->entries[0];
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);  // on the floor's top face
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f); // from the floor towards the ball
    EXPECT_EQ(hit.contacts[0].otherCollider, floor->GetComponent<Collider>());
    // It fell 1.5 m: about 5.4 m/s when it touched; the floor is still, so the floor moves up relative to it.
    EXPECT_GT(hit.relativeVelocity.y, 4.5f);
    // Each side sees the other's motion relative to itself, so the two logs hold the same speed
    // and normal with opposite signs.
    EXPECT_NEAR(floorLog->entries[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-5f);
    EXPECT_NEAR(floorLog->entries[0].contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 0.5f, 0.02f);
}

TEST_F(WorldTest, SphereThroughTriggerEntersAndExitsOnceAndKeepsItsCourse) {
    GameObject* gate = TriggerBox("Gate", {0, 0, 3}, {2, 2, 1});
    auto* gateLog = gate->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 0, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 5});

    // The gate spans z 2.5 to 3.5. With radius 0.25 the ball enters at z = 2.25 and leaves at
    // 3.75, after 0.75 s at 5 m/s, so two seconds cover both events.
    Frames(120);

    EXPECT_EQ(gateLog->Kinds(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_EQ(ballLog->Kinds(), (std::vector<std::string>{"TriggerEnter:Gate", "TriggerExit:Gate"}));
    // Compared exactly, since a trigger must not change the velocity even by rounding.
    EXPECT_EQ(rb->GetVelocity(), Vector3(0, 0, 5));
    EXPECT_EQ(ball->GetTransform().GetPosition().x, 0.0f);
    EXPECT_EQ(ball->GetTransform().GetPosition().y, 0.0f);
    EXPECT_GT(ball->GetTransform().GetPosition().z, 5.0f);
}

// A throw-like scene: a room of boxes, a cup, balls launched with velocity changes at staggered frames.
std::vector<Vector3> RunThrowScene() {
    SceneManager::RegisterScene("Throw", [](Scene&) {
        Floor();
        for (int i = 0; i < 4; ++i) {
            auto* wall = GameObject::Create("Wall");
            // Walls stand 4 from the centre at 0, 90, 180 and 270 degrees. Each is turned by the
            // same angle, so its 8-wide face looks inwards.
            const float a = static_cast<float>(i) * 90.0f * Mathf::Deg2Rad;
            wall->GetTransform().SetPosition({std::sin(a) * 4, 1, std::cos(a) * 4});
            wall->GetTransform().SetEulerAngles({0, static_cast<float>(i) * 90.0f, 0});
            wall->AddComponent<BoxCollider>()->SetSize({8, 2, 0.2f});
        }
        CupBuilder::Build(CupShape{}, nullptr, "Cup").root->GetTransform().SetPosition({1, 0, 2});
    });
    SceneManager::LoadSceneImmediate("Throw");
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 6; ++i) {
        GameObject* b = Ball("Ball", {-1.0f + 0.4f * static_cast<float>(i), 1.5f, -2}, 0.12f);
        auto* rb = b->GetComponent<Rigidbody>();
        PhysicMaterial bouncy;
        bouncy.bounciness = 0.7f;
        b->GetComponent<Collider>()->SetMaterial(bouncy);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        balls.push_back(rb);
    }
    std::vector<Vector3> out;
    for (int frame = 0; frame < 300; ++frame) {
        // Ball n is launched at frame 20 * n, so the last one goes at frame 100. The second
        // condition keeps the index below 6 for the remaining frames.
        if (frame % 20 == 0 && frame / 20 < 6)
            balls[static_cast<std::size_t>(frame / 20)]->AddForce({0.3f, 4, 5}, ForceMode::VelocityChange);
        // The frame time is a constant, not a measured one; both runs must see the same sequence
        // of steps to be comparable.
        Runtime::Frame(1.0f / 60.0f);
    }
    // The positions are read before Shutdown, while the bodies are still there to ask.
    for (auto* rb : balls) out.push_back(rb->GetGameObject()->GetTransform().GetPosition());
    SceneManager::Shutdown();
    return out;
}

TEST_F(WorldTest, TwoRunsOfTheSameSceneGiveBitIdenticalPositions) {
    const auto first = RunThrowScene();
    // Leave different garbage behind in the object registry between the runs.
    for (int i = 0; i < 7; ++i) GameObject::Create("Noise");
    SceneManager::LoadSceneImmediate("Test");
    const auto second = RunThrowScene();
    ASSERT_EQ(first.size(), second.size());
    bool moved = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Bytes are compared because float equality would accept 0 and -0 as the same value, which
        // is not bit-identical.
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vector3)), 0) << "ball " << i;
        // The balls start at z = -2. Without this check two runs in which nothing moved would also
        // agree and pass.
        moved |= first[i].z > -1.5f;
    }
    EXPECT_TRUE(moved);
}

// What a handler does to the ball that touched it, from inside the event.
enum class Removal { DestroyObject, DeactivateObject, DisableCollider, DestroyCollider };

TEST_F(WorldTest, RemovingTheBallInsideTriggerEnterGivesTheTriggerOneExit) {
    for (Removal how :
         {Removal::DestroyObject, Removal::DeactivateObject, Removal::DisableCollider, Removal::DestroyCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        SetUp();
        // The gate spans y 0.5 to 1.5, so a ball of radius 0.25 dropped from y = 3 touches it once
        // its centre reaches 1.75.
        GameObject* gate = TriggerBox("Gate", {0, 1, 0}, {2, 1, 2});
        auto* gateLog = gate->AddComponent<ContactLog>();
        GameObject* ball = Ball("Ball", {0, 3, 0});
        auto* ballLog = ball->AddComponent<ContactLog>();
        // The raw pointers to the ball and its log are of no use once the object is destroyed, so
        // the handle tells whether they may still be read.
        Handle<GameObject> ballHandle(ball);
        gateLog->onEvent = [&](const std::string& kind, Collider& other) {
            // The handler is also called for the exit that the removal causes; without this return
            // it would try to remove the ball a second time.
            if (kind != "TriggerEnter") return;
            GameObject* o = other.GetGameObject();
            switch (how) {
            case Removal::DestroyObject:
                GameObject::Destroy(o);
                break;
            case Removal::DeactivateObject:
                o->SetActive(false);
                break;
            case Removal::DisableCollider:
                other.SetEnabled(false);
                break;
            case Removal::DestroyCollider:
                GameObject::Destroy(&other);
                break;
            }
        };
        Frames(120);
        // The gate gets its exit although the ball did not leave by moving, so code that counts
        // what is inside a trigger stays balanced for each kind of removal.
        EXPECT_EQ(gateLog->Kinds(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
        if (ballHandle) {
            EXPECT_EQ(ballLog->Count("TriggerExit"), 0); // the removed side gets nothing
        }
        TearDown();
    }
}

TEST_F(WorldTest, HandlersMayRemoveEitherSideInsideCollisionEnter) {
    // Both sides are told of one contact; the first to hear it destroys or deactivates the other, or itself.
    struct Case {
        bool floorActs;
        bool destroy;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.floorActs) + std::to_string(c.destroy));
        SetUp();
        GameObject* floor = Floor();
        auto* floorLog = floor->AddComponent<ContactLog>();
        GameObject* ball = Ball("Ball", {0, 1, 0});
        auto* ballLog = ball->AddComponent<ContactLog>();
        // The acting side decides which log's handler runs. The test thereby covers removal by the
        // other object as well as an object that removes itself during its own event.
        ContactLog* actor = c.floorActs ? floorLog : ballLog;
        int actorEnters = 0; // the actor may be gone by the time we look
        actor->onEvent = [&, c](const std::string&, Collider& other) {
            ++actorEnters;
            // The target is the ball in each case: the floor receives it as the other collider,
            // and the ball's own handler names it directly.
            GameObject* target = c.floorActs ? other.GetGameObject() : ball;
            if (c.destroy)
                GameObject::Destroy(target);
            else
                target->SetActive(false);
        };
        Frames(90);
        EXPECT_EQ(actorEnters, 1);
        if (!c.destroy) {
            ball->SetActive(true);
            Frames(60); // back where it was, touching the floor again: a new enter
            // The floor has to be told both times, even when the ball deactivates itself in its
            // own handler. The reactivated ball is switched off again at the second enter, because
            // the handler is still attached.
            EXPECT_EQ(floorLog->Count("CollisionEnter"), 2);
        }
        TearDown();
    }
}

TEST_F(WorldTest, DeactivatingRemovesTheBodyAndReactivatingRestoresItWithItsVelocity) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 5, 0});
    auto& world = Physics::World::Instance();
    Frames(15);
    // Counted with the ball present, so the checks below do not depend on how many bodies the rest
    // of the scene has.
    const std::size_t withBall = world.BodyCount();
    const Vector3 velocity = ball->GetComponent<Rigidbody>()->GetVelocity();
    const Vector3 where = ball->GetTransform().GetPosition();
    ASSERT_LT(velocity.y, -1.0f);

    ball->SetActive(false);
    // The body is gone as soon as SetActive returns, with no frame in between.
    EXPECT_EQ(world.BodyCount(), withBall - 1);
    Frames(30);
    EXPECT_EQ(ball->GetTransform().GetPosition(), where);

    ball->SetActive(true);
    // Read before a frame runs: the velocity has to be back at once, or the next step would start
    // the fall from rest. The body count is checked only after a frame.
    EXPECT_EQ(ball->GetComponent<Rigidbody>()->GetVelocity(), velocity);
    Frames(1);
    EXPECT_EQ(world.BodyCount(), withBall);
    EXPECT_LT(ball->GetTransform().GetPosition().y, where.y);
}

TEST_F(WorldTest, DisabledColliderNeitherCollidesNorTriggers) {
    GameObject* floor = Floor();
    auto* floorCollider = floor->GetComponent<Collider>();
    GameObject* gate = TriggerBox("Gate", {0, 1, 0}, {2, 0.5f, 2});
    auto* gateLog = gate->AddComponent<ContactLog>();
    gate->GetComponent<Collider>()->SetEnabled(false);
    floorCollider->SetEnabled(false);
    GameObject* ball = Ball("Ball", {0, 2, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();

    Frames(60);
    EXPECT_TRUE(ballLog->entries.empty());
    EXPECT_TRUE(gateLog->entries.empty());
    // One second of free fall covers about 4.9, which puts the ball near y = -2.9. That is below
    // the slab's bottom at -1, so enabling the floor again does not touch it.
    EXPECT_LT(ball->GetTransform().GetPosition().y, -1.0f); // fell through the floor

    // Enabled again, the floor catches a second ball.
    floorCollider->SetEnabled(true);
    // Dropped at x = 3, outside the gate's range of -1 to 1 and away from the first ball's path.
    GameObject* second = Ball("Second", {3, 1, 0});
    Frames(60);
    EXPECT_NEAR(second->GetTransform().GetPosition().y, 0.25f, 0.02f);
}

TEST_F(WorldTest, SleepingBodyKeepsItsTriggerAndWakesWhenHit) {
    Floor();
    GameObject* zone = TriggerBox("Zone", {0, 0.25f, 0}, {2, 0.5f, 2});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // Starts 0.01 above its resting height of 0.25, already inside the zone, so it settles quickly
    // enough to fall asleep.
    GameObject* ball = Ball("Ball", {0, 0.26f, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Frames(240); // settles and sleeps
    ASSERT_TRUE(rb->IsSleeping());
    // Falling asleep must not look like leaving: there is no exit, and no second enter either.
    EXPECT_EQ(zoneLog->Kinds(), std::vector<std::string>{"TriggerEnter:Ball"});

    // Another ball rolling into it wakes it and pushes it.
    GameObject* hitter = Ball("Hitter", {-2, 0.25f, 0});
    // The gap between the two surfaces is 2 - 0.5 = 1.5, so at 4 m/s the hit comes after roughly
    // 0.4 s of the second that follows.
    hitter->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    Frames(60);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(ball->GetTransform().GetPosition().x, 0.2f);
    EXPECT_EQ(zoneLog->Kinds(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerEnter:Hitter"}));
}

TEST_F(WorldTest, ManualSleepHoldsTheBodyUntilItIsWoken) {
    GameObject* ball = Ball("Ball", {0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    Frames(2); // the first fixed step builds it
    rb->Sleep();
    Frames(30);
    EXPECT_TRUE(rb->IsSleeping());
    // The Transform and the body must agree exactly while asleep, with no leftover offset between
    // them.
    EXPECT_EQ(ball->GetTransform().GetPosition().y, rb->GetPosition().y);
    const float held = ball->GetTransform().GetPosition().y;
    EXPECT_NEAR(held, 5.0f, 0.05f);
    rb->WakeUp();
    Frames(30);
    EXPECT_FALSE(rb->IsSleeping());
    // Half a second of fall covers about 1.2, so 0.5 is a loose limit that still shows gravity
    // acting again.
    EXPECT_LT(ball->GetTransform().GetPosition().y, held - 0.5f);
}

TEST_F(WorldTest, KinematicBallStaysInItsTriggerUntilMovedOut) {
    // The air-flow skill's case: a caught ball turns kinematic inside the trigger and is carried by script.
    GameObject* zone = TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Frames(5);
    rb->SetIsKinematic(true);
    Frames(30);
    // Turning kinematic inside the trigger must bring neither an exit nor a fresh enter.
    EXPECT_EQ(zoneLog->Kinds(), std::vector<std::string>{"TriggerEnter:Ball"});
    for (int i = 0; i < 20; ++i) {
        // The ball is clear of the zone once its centre passes 1 + 0.25 = 1.25, which is at the
        // 13th move; the 20 moves end at x = 2.
        ball->GetTransform().Translate({0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(zoneLog->Kinds(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
}

TEST_F(WorldTest, TriggerUnderARigidbodyFollowsItAndTellsItsObject) {
    // A sensor child on a falling body meets a static trigger-less block: trigger events go to both objects.
    GameObject* block = GameObject::Create("Block");
    block->GetTransform().SetPosition({0, -3, 0});
    block->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    GameObject* body = Ball("Body", {0, 0, 0});
    GameObject* sensor = GameObject::Create("Sensor", body);
    // The sensor's bottom is 1.25 below the body's centre and the ball's only 0.25, so the sensor
    // reaches the block's top at y = -2.5 first. That fixes the order of the two events in the
    // body's log.
    sensor->GetTransform().SetLocalPosition({0, -1, 0});
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetSize({0.5f, 0.5f, 0.5f});
    sensorBox->SetIsTrigger(true);
    auto* bodyLog = body->AddComponent<ContactLog>();
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    Frames(60);
    EXPECT_EQ(sensorBox->GetAttachedRigidbody(), body->GetComponent<Rigidbody>());
    EXPECT_EQ(sensorLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(bodyLog->Kinds(), (std::vector<std::string>{"TriggerEnter:Block", "CollisionEnter:Block"}));
    // The sensor did not hold the body up: the ball rests on the block.
    EXPECT_NEAR(body->GetTransform().GetPosition().y, -2.25f, 0.02f);
}

TEST_F(WorldTest, SwitchingATriggerToSolidEndsItsPairsAndStartsNewOnes) {
    Floor();
    GameObject* pad = TriggerBox("Pad", {0, 0.5f, 0}, {2, 1, 2});
    auto* padLog = pad->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Frames(5);
    // The ball is already overlapping the pad and has no gravity, so the events that follow come
    // from the switch and not from movement. The old trigger pair has to end before the collision
    // pair begins.
    pad->GetComponent<Collider>()->SetIsTrigger(false);
    Frames(5);
    EXPECT_EQ(ballLog->Kinds(),
              (std::vector<std::string>{"TriggerEnter:Pad", "TriggerExit:Pad", "CollisionEnter:Pad"}));
    EXPECT_EQ(padLog->Kinds(),
              (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball", "CollisionEnter:Ball"}));
}

TEST_F(WorldTest, CompoundBodyNamesTheChildColliderThatWasHitAndTellsTheRigidbodyObject) {
    Floor();
    // An L-shaped body: the foot (child) touches the floor first, the post (on the root) never does.
    GameObject* root = GameObject::Create("Body");
    root->GetTransform().SetPosition({0, 1, 0});
    root->AddComponent<BoxCollider>()->SetSize({0.2f, 1, 0.2f});
    GameObject* foot = GameObject::Create("Foot", root);
    // The foot's bottom is 0.7 below the root and the post's is 0.5 below it. Starting at y = 1
    // the body falls 0.3, and the post stops 0.2 short of the floor.
    foot->GetTransform().SetLocalPosition({0.4f, -0.6f, 0});
    auto* footBox = foot->AddComponent<BoxCollider>();
    footBox->SetSize({1, 0.2f, 0.2f});
    // Added after both boxes, so it has to pick up colliders that exist already, including the
    // child's.
    auto* rb = root->AddComponent<Rigidbody>();
    // The foot sticks out to one side, so without this the body would tip over and the post could
    // touch the floor.
    rb->SetFreezeRotation(true);
    auto* rootLog = root->AddComponent<ContactLog>();
    auto* footLog = foot->AddComponent<ContactLog>();

    Frames(60);
    EXPECT_EQ(Physics::World::Instance().BodyCount(), 2u); // the floor, and one body for both boxes
    ASSERT_EQ(rootLog->Kinds(), std::vector<std::string>{"CollisionEnter:Floor"});
    ASSERT_EQ(footLog->Kinds(), std::vector<std::string>{"CollisionEnter:Floor"});
    // The root's log names the foot's collider, so a handler on the Rigidbody's object can tell
    // which part was hit.
    EXPECT_EQ(rootLog->entries[0].thisCollider, footBox);
    EXPECT_EQ(footBox->GetAttachedRigidbody(), rb);
    // The foot's bottom rests on the floor: the root is 0.7 above it.
    EXPECT_NEAR(root->GetTransform().GetPosition().y, 0.7f, 0.02f);
}

TEST_F(WorldTest, RaycastHitsTheNearestSolidColliderAndTriggersOnlyWhenAsked) {
    GameObject* floor = Floor();
    GameObject* gate = TriggerBox("Gate", {0, 2, 0}, {2, 1, 2});
    GameObject* ball = Ball("Ball", {0, 5, 0}, 0.5f);
    // Holds the ball at y = 5; as a falling body it would make the hit distances depend on time.
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Frames(1);

    auto hit = Physics::Raycast({0, 10, 0}, {0, -2, 0}); // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject(), ball);
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    // The distance is in world units: 10 - 5.5 = 4.5. Counted in lengths of the given direction it
    // would be 2.25.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit->rigidbody, ball->GetComponent<Rigidbody>());

    // At x = 3 the ray passes beside the gate and the ball, which both lie within 1 of the axis.
    hit = Physics::Raycast({3, 10, 0}, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject(), floor); // through nothing else
    hit = Physics::Raycast({0, 4, 0}, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject(), floor); // the trigger is skipped
    // The last two arguments are the maximum distance and whether triggers count. The gate's top
    // at y = 2.5 is then nearer than the floor.
    hit = Physics::Raycast({0, 4, 0}, Vector3::Down(), 100, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject(), gate);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Up()));
    // A limit of 5 stops the ray at y = 5, well above the floor.
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, Vector3::Down(), 5));
    // A zero direction has no line to follow and gives no hit.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Zero()));

    // A moved Transform is seen at once.
    ball->GetTransform().SetPosition({3, 5, 0});
    // No frame runs between the move and this ray, so the query itself has to take up the changed
    // Transform.
    hit = Physics::Raycast({3, 10, 0}, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject(), ball);
}

TEST_F(WorldTest, MovedStaticColliderPushesWhatItMeets) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.25f, 0});
    GameObject* pusher = GameObject::Create("Pusher");
    pusher->GetTransform().SetPosition({-2, 0.5f, 0});
    // No Rigidbody is added: moving the Transform of a plain collider has to push just as a
    // kinematic body does.
    pusher->AddComponent<BoxCollider>();
    auto* log = ball->AddComponent<ContactLog>();
    Frames(30);
    // 60 moves of 0.05 carry the pusher's front face from x = -1.5 to 1.5, past the place where
    // the ball rests.
    for (int i = 0; i < 60; ++i) {
        pusher->GetTransform().Translate({0.05f, 0, 0}); // 3 m/s
        Frames(1);
    }
    EXPECT_GT(ball->GetTransform().GetPosition().x, 0.6f);
    EXPECT_EQ(log->Count("CollisionEnter"), 2); // floor, then the pusher
}

TEST_F(WorldTest, ScaledObjectsScaleTheirShapes) {
    Floor();
    GameObject* sphere = Ball("Sphere", {-3, 2, 0}, 0.5f);
    sphere->GetTransform().SetLocalScale({1, 2, 1}); // a sphere takes the largest axis: radius 1
    GameObject* box = GameObject::Create("Box");
    box->GetTransform().SetPosition({0, 2, 0});
    box->GetTransform().SetLocalScale({1, 0.5f, 1});
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    GameObject* capsule = GameObject::Create("Capsule");
    capsule->GetTransform().SetPosition({3, 3, 0});
    capsule->AddComponent<CapsuleCollider>()->SetDirection(1); // radius 0.5, 2 tall
    // A free capsule could fall over and lie at its radius of 0.5; kept upright, it rests at half
    // its height, 1.0.
    capsule->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    Frames(120);
    EXPECT_NEAR(sphere->GetTransform().GetPosition().y, 1.0f, 0.03f);
    // The unit box scaled by 0.5 in y is 0.5 tall, so its centre rests at 0.25.
    EXPECT_NEAR(box->GetTransform().GetPosition().y, 0.25f, 0.03f);
    EXPECT_NEAR(capsule->GetTransform().GetPosition().y, 1.0f, 0.03f);

    // Scaling up later rebuilds the shape: the ball grows out of the floor.
    sphere->GetTransform().SetLocalScale({4, 4, 4});
    Frames(90);
    EXPECT_NEAR(sphere->GetTransform().GetPosition().y, 2.0f, 0.05f);
}

TEST_F(WorldTest, MeshColliderCarriesABallAndRefusesBadMeshes) {
    GameObject* ground = GameObject::Create("Ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    // Two triangles make a flat square, both wound so that (second - first) x (third - first)
    // points along +y, the side the ball lands on.
    ASSERT_TRUE(mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
    {
        LogCapture log;
        // Two indices do not make a triangle. The next call has three, but 1 and 2 lie beyond the
        // single vertex.
        EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0}));
        EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));
        EXPECT_EQ(log.errors().size(), 2u);
    }
    EXPECT_EQ(mesh->GetIndices().size(), 6u); // the good mesh stayed
    // x = z puts the landing point on the diagonal shared by both triangles, yet one enter is
    // expected for the whole mesh.
    GameObject* ball = Ball("Ball", {1, 2, 1});
    auto* log = ball->AddComponent<ContactLog>();
    Frames(120);
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 0.25f, 0.03f);
    EXPECT_EQ(log->Kinds(), std::vector<std::string>{"CollisionEnter:Ground"});
}

TEST_F(WorldTest, BouncinessCombinesBothMaterials) {
    // The floor has bounciness 0; with Average the ball keeps half its own, with Maximum all of it.
    struct Case {
        PhysicMaterialCombine mode;
        float ballBounce;
        float minPeak;
        float maxPeak;
    };
    // The peak is about the 3 m drop times the squared bounciness: Average gives 0.4, so 3 * 0.16
    // = 0.48, and Maximum gives 0.8, so 3 * 0.64 = 1.92. The ranges leave room for step size and
    // contact slack.
    for (Case c : {Case{PhysicMaterialCombine::Average, 0.0f, 0.0f, 0.3f},
                   Case{PhysicMaterialCombine::Average, 0.8f, 0.35f, 0.9f},
                   Case{PhysicMaterialCombine::Maximum, 0.8f, 1.0f, 2.2f}}) {
        SCOPED_TRACE(c.ballBounce);
        SetUp();
        Floor();
        GameObject* ball = Ball("Ball", {0, 3.25f, 0}); // falls 3 m
        PhysicMaterial m;
        m.bounciness = c.ballBounce;
        m.bounceCombine = c.mode;
        ball->GetComponent<Collider>()->SetMaterial(m);
        float peak = 0;
        bool landed = false;
        for (int i = 0; i < 200; ++i) {
            Frames(1);
            // Height of the ball's underside above the floor, since its radius is 0.25.
            const float y = ball->GetTransform().GetPosition().y - 0.25f;
            if (y < 0.05f) landed = true;
            // Tracked from the first touch on; otherwise the 3 m starting height would be taken as
            // the peak.
            if (landed) peak = std::max(peak, y);
        }
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak);
        TearDown();
    }
}

} // namespace

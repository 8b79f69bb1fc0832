/*
 * Exercises the things in a room that change a ball's flight: jump plates, wind areas and the air
 * flow that draws balls into a cup. Balls come from the real pool of a built scene, with gravity
 * switched off so that each change of speed can be traced to one gimmick. Most tests initialize a
 * gimmick, report the touch by calling its handler, and then call its update themselves, which
 * makes the number of updates exact. The two-room test instead puts gimmicks into a Stage and lets
 * StageManager wire and update them.
 */
#include "play/HighJumpPlate.h"
#include "play/InhaleSkill.h"
#include "play/Stage.h"
#include "play/StageManager.h"
#include "play/WindArea.h"

#include <cmath>

#include "engine/physics/World.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

// Starts each test one frame into a one-cup scene, so the controller's Start is over before
// gimmicks are added. Gravity belongs to the shared physics world and is put back in TearDown.
class GimmickTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // A rate above 0 is needed here: with the default of 0, OwnCups would leave the cup's
        // first throw position locked.
        PlayTest::OwnCups(1, 1, 1.0f);
        scene = PlayTest::BuildPlayScene(1);
        Frames(1);
        Engine::Physics::World::Instance().SetGravity({0, 0, 0}); // velocities change only by the gimmicks
    }
    void TearDown() override {
        Engine::Physics::World::Instance().SetGravity({0, -9.81f, 0});
        PlayFixture::TearDown();
    }
    // A pool ball in flight, moving at 'velocity' from high above everything.
    Ball* Flying(Engine::Vector3 velocity) {
        scene.ballThrow->ThrowAction(velocity, {0, 40, 0}, 1, false);
        Frames(1);
        // Pool entries can be empty or idle, so the first moving ball is taken. With two balls in
        // flight this could return the earlier one. It is null when no ball moves, which callers
        // assert before using it.
        for (const auto& h : scene.ballThrow->BallCloneList)
            if (h && h->IsMove) return h.Get();
        return nullptr;
    }
    // Creates a tagged object with a trigger box and the gimmick on it. The member trigger refers
    // to the box of the latest call only.
    template <class T>
    T* Gimmick(const char* name) {
        Engine::GameObject* o = Engine::GameObject::Create(name);
        o->SetTag("Gimmick");
        auto* c = o->AddComponent<Engine::BoxCollider>();
        c->SetIsTrigger(true);
        trigger = c;
        T* g = o->AddComponent<T>();
        return g;
    }
    PlayTest::PlayScene scene;
    Engine::BoxCollider* trigger = nullptr;
};

TEST_F(GimmickTest, AJumpPlateMultipliesTheUpwardSpeedOnTheThirdUpdateOnce) {
    auto* plate = Gimmick<HighJumpPlate>("Plate");
    plate->Initialize(scene.ballThrow);
    Ball* ball = Flying({0, 4, 0});
    ASSERT_NE(ball, nullptr);
    // The touch only queues the ball; its speed changes in a later update.
    plate->IsHighJumpPlateHit(ball->GetGameObject());
    plate->HighJumpUpdate();
    plate->IsHighJumpPlateHit(ball->GetGameObject()); // a second touch within the wait adds nothing
    plate->HighJumpUpdate();
    EXPECT_EQ(plate->collisionBallList.size(), 1u);
    EXPECT_FLOAT_EQ(ball->GetBallRigid()->GetVelocity().y, 4);
    plate->HighJumpUpdate();
    // The third update turns 4 into 6, a factor of 1.5, and takes the ball off the list so that it
    // is not sped up again.
    EXPECT_FLOAT_EQ(ball->GetBallRigid()->GetVelocity().y, 6);
    EXPECT_TRUE(plate->collisionBallList.empty());
    plate->IsHighJumpPlateHit(scene.cups[0]->GetGameObject()); // not a ball
    EXPECT_TRUE(plate->collisionBallList.empty());
}

// A room entered by a room change gets its gimmicks wired at once, not at the next start in that room.
class TwoRoomGimmickTest : public GimmickTest {
protected:
    // Calls PlayFixture::SetUp and skips GimmickTest::SetUp, which would build a one-cup scene and
    // run its first frame. No frame runs here, so a test can still fill the rooms' lists before
    // Start. TearDown is inherited and restores gravity.
    void SetUp() override {
        PlayFixture::SetUp();
        Engine::Physics::World::Instance().SetGravity({0, 0, 0});
        PlayTest::OwnCups(2, 1, 1.0f);
        SaveData::SetLastStageIdSave(1);
        scene = PlayTest::BuildPlayScene(2);
    }
};

TEST_F(TwoRoomGimmickTest, ARoomChangeWiresTheNewRoomsGimmicks) {
    auto* plate = Gimmick<HighJumpPlate>("Room2Plate");
    // Index 1 holds the stage with id 2, because the builder numbers stages from 1.
    Stage* room2 = scene.stageManager->stageList[1];
    room2->highJumpPlateList.push_back(plate);
    auto* wind = Gimmick<WindArea>("Room2Wind");
    room2->windAreaList.push_back(wind);
    Frames(1);
    Ball* ball = Flying({0, 4, 0});
    ASSERT_NE(ball, nullptr);
    plate->IsHighJumpPlateHit(ball->GetGameObject());
    EXPECT_TRUE(plate->collisionBallList.empty()) << "room 2 is not played yet: its plate is idle";

    // No frame runs between the room change and the next touch, so the plate can accept the ball
    // only if the change itself wired it.
    scene.stageManager->SelectNewStageId(2);
    plate->IsHighJumpPlateHit(ball->GetGameObject());
    ASSERT_EQ(plate->collisionBallList.size(), 1u);
    // Three updates match the plate's wait, and they go through StageManager to show that it now
    // updates the new room.
    for (int i = 0; i < 3; ++i) scene.stageManager->StageUpdate();
    EXPECT_FLOAT_EQ(ball->GetBallRigid()->GetVelocity().y, 6) << "the plate of the room changed to deflects the ball";
    EXPECT_EQ(wind->ballThrow, scene.ballThrow);
}

TEST_F(GimmickTest, ALimitedWindFadesOutOverItsTime) {
    auto* wind = Gimmick<WindArea>("Wind");
    wind->Initialize(scene.ballThrow);
    wind->windVelocity = {1, 0, 0};
    wind->windEffectTime = 2;
    wind->limitedWindEffect = true;
    Ball* ball = Flying({0, 0.001f, 0});
    ASSERT_NE(ball, nullptr);
    wind->OnTriggerEnter(*ball->ballCollider);
    Engine::Rigidbody* rigid = ball->GetBallRigid();
    // Measures the speed along x that a single wind update adds.
    auto push = [&] {
        const float before = rigid->GetVelocity().x;
        wind->WindAreaUpdate();
        return rigid->GetVelocity().x - before;
    };
    EXPECT_NEAR(push(), 1, 1e-5); // full push at entry
    for (int i = 0; i < 59; ++i) Engine::Runtime::Frame(1.0 / 60), wind->WindAreaUpdate();
    // The 60th frame is advanced without its update, so that push() performs and measures it. One
    // of two seconds has passed: 1 * (1 - 1/2) = 0.5.
    Engine::Runtime::Frame(1.0 / 60);
    EXPECT_NEAR(push(), 0.5, 0.01); // half after 1 s
    // 60 + 70 frames are about 2.17 s, past the 2 s limit with some room for rounding.
    for (int i = 0; i < 70; ++i) Engine::Runtime::Frame(1.0 / 60), wind->WindAreaUpdate();
    EXPECT_TRUE(wind->hitRigidList.empty()); // ended after 2 s
}

TEST_F(GimmickTest, AnUnlimitedWindPushesFullyEveryUpdate) {
    auto* wind = Gimmick<WindArea>("Wind");
    wind->Initialize(scene.ballThrow);
    wind->windVelocity = {0, 0, 0.5f};
    wind->windEffectTime = 0.1f;
    Ball* ball = Flying({0, 0.001f, 0});
    wind->OnTriggerEnter(*ball->ballCollider);
    // Ten frames last 0.167 s, longer than windEffectTime, yet each update still adds the full
    // 0.5, giving 5. The time only counts for a limited wind.
    for (int i = 0; i < 10; ++i) Engine::Runtime::Frame(1.0 / 60), wind->WindAreaUpdate();
    EXPECT_NEAR(ball->GetBallRigid()->GetVelocity().z, 5, 1e-4);
    EXPECT_EQ(wind->hitRigidList.size(), 1u);
}

TEST_F(GimmickTest, UnrealUpdraftCutsTheRiseOfABallThatEnteredFalling) {
    auto* wind = Gimmick<WindArea>("Wind");
    wind->Initialize(scene.ballThrow);
    wind->windVelocity = {0, 3, 0};
    wind->SetUnrealWind(true);
    EXPECT_TRUE(wind->useUnrealUpdraft);
    EXPECT_FALSE(wind->limitedWindEffect);
    Ball* ball = Flying({1, -2, 0});
    wind->OnTriggerEnter(*ball->ballCollider);
    // No WindAreaUpdate runs in this test, so the cut from y = 2 to y = 0 comes from the exit
    // handler alone; the sideways speed of 1 is kept.
    ball->GetBallRigid()->SetVelocity({1, 2, 0}); // it rises when it leaves
    wind->OnTriggerExit(*ball->ballCollider);
    EXPECT_EQ(ball->GetBallRigid()->GetVelocity(), Engine::Vector3(1, 0, 0));
    EXPECT_TRUE(wind->hitRigidList.empty());
    wind->SetUnrealWind(false);
    EXPECT_FALSE(wind->useUnrealUpdraft || wind->limitedWindEffect);
}

TEST_F(GimmickTest, TheAirFlowCatchesOnlyPoolBallsThatEnterWhileItRuns) {
    auto* inhale = Gimmick<InhaleSkill>("Inhale");
    inhale->ballThrow = scene.ballThrow;
    Cup* cup = scene.cups[0];
    cup->inhaleSkill = inhale;
    inhale->Initialize(cup);
    inhale->GetTransform().SetPosition({0, 0, 0});
    Ball* early = Flying({0, 0.001f, 0});
    inhale->OnTriggerEnter(*early->ballCollider); // the air flow is off: ignored, also after it starts
    cup->InhaleSkillStart(2);
    inhale->InhaleUpdate();
    EXPECT_TRUE(inhale->inhaleBallBallList.empty());

    Engine::GameObject* stranger = Engine::GameObject::Create("NotABall");
    inhale->OnTriggerEnter(*stranger->AddComponent<Engine::BoxCollider>());
    inhale->InhaleUpdate();
    EXPECT_TRUE(inhale->inhaleBallBallList.empty());
    EXPECT_TRUE(inhale->setCheckBallList.empty());

    // The same ball enters again, now with the air flow running. The next update catches it and
    // makes its body kinematic, so the skill moves it instead of the physics.
    inhale->OnTriggerEnter(*early->ballCollider);
    inhale->InhaleUpdate();
    ASSERT_EQ(inhale->inhaleBallBallList.size(), 1u);
    EXPECT_TRUE(early->GetBallRigid()->GetIsKinematic());
}

TEST_F(GimmickTest, ACaughtBallSpiralsInAndDropsAtTheHole) {
    auto* inhale = Gimmick<InhaleSkill>("Inhale");
    inhale->ballThrow = scene.ballThrow;
    Cup* cup = scene.cups[0];
    cup->inhaleSkill = inhale;
    inhale->Initialize(cup);
    inhale->GetTransform().SetPosition({0, 1, 0});
    // Sixty seconds, so the skill cannot run out while the ball is still spiralling.
    cup->InhaleSkillStart(60);
    Ball* ball = Flying({0, 0.001f, 0});
    inhale->OnTriggerEnter(*ball->ballCollider);
    inhale->InhaleUpdate(); // caught
    // Seen from the hole at (0, 1, 0), the ball is 1 away along x and 0.5 above.
    ball->GetTransform().SetPosition({1, 1.5f, 0});
    inhale->InhaleUpdate(); // first step: start angle atan2(1, 0) = 90°, radius 0.9, height 1.4
    const Engine::Vector3 p = ball->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 0.9f, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_NEAR(p.y, 1.4f, 1e-5);
    EXPECT_NEAR(inhale->inhaleBallBallList[0].suckedSpeed, 1.1f, 1e-6);
    // Even at the first step's 0.1 per update, a radius of 0.9 needs only about eight more steps
    // to reach 0.1. The limit of 20 turns a ball that never arrives into a failure instead of an
    // endless loop.
    for (int i = 0; i < 20 && !inhale->inhaleBallBallList.empty(); ++i) inhale->InhaleUpdate();
    EXPECT_TRUE(inhale->inhaleBallBallList.empty()); // within 0.1 of the centre line: released
    EXPECT_FALSE(ball->GetBallRigid()->GetIsKinematic());
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 1, 1e-5); // never below the hole centre
}

TEST_F(GimmickTest, TheAirFlowEndsWhenItsTimeRunsOut) {
    auto* inhale = Gimmick<InhaleSkill>("Inhale");
    Cup* cup = scene.cups[0];
    cup->inhaleSkill = inhale;
    inhale->Initialize(cup);
    cup->InhaleSkillStart(1);
    cup->InhaleSkillStart(1); // extended
    // A second start adds its second to the remaining time: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(inhale->SkillTime, 2);
    // 119 frames are 1.983 s, still running; three more make 2.033 s. The spare frames absorb
    // float rounding near the 2 s mark.
    Frames(119);
    EXPECT_TRUE(inhale->SkillOnFlag);
    Frames(3);
    EXPECT_FALSE(inhale->SkillOnFlag);
}

} // namespace

// One fixed physics step of a play-field-sized scene: 30 bouncing spheres in a room of boxes with a cup
// (floor, 16 wall boxes, inner trigger), 1,000 steps per iteration. Three variants over the same bodies:
//   TosswayWorld        our layer's OnFixedStep (topology, transform sync, Bullet step, write-back, contact diff
//                       and event delivery to a listening component on every ball)
//   TosswayWorldFrame   the same through Engine::Runtime::Frame(0.02), one fixed step per frame
//   PlainBullet/0       a bare btDiscreteDynamicsWorld with identical shapes, poses, materials and settings,
//                       Bullet's default narrowphase (GJK for sphere-box)
//   PlainBullet/1       the same with the closed-form sphere-box test our layer registers: the like-for-like
//                       baseline for the layer's own overhead
// "step_time" is the cost of one step. Targets: TosswayWorld <= 100 us and <= 1.25 x PlainBullet.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CupBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/World.h"
#include "engine/routine/Routine.h"

namespace {

using namespace Engine;

constexpr int Balls = 30;
constexpr int StepsPerIteration = 1000;
// Every timed loop passes this value, and PlainWorld also uses it to convert damping. In the Frame
// variant it is a frame time, so one step per frame holds only while it matches the engine's own
// fixed step.
constexpr float Step = 0.02f;
constexpr float BallRadius = 0.12f;

// Counts what a ball hears, as the game's ball component would.
class BounceCounter : public Component {
public:
    void OnCollisionEnter(const Collision& c) override { bounces += static_cast<int>(c.contacts.size() > 0); }
    void OnTriggerEnter(Collider&) override { ++triggers; }
    int bounces = 0;
    int triggers = 0;
};

// The seed is fixed and BuildRoom makes a fresh generator, so every load gives the balls the same
// places and velocities. Iterations and variants are comparable only because of this.
struct Lcg {
    unsigned state = 12345;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the fraction runs
        // from 0 to just below 1. A fraction of 0.5 in Next(-3, 3) gives 0.
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

GameObject* StaticBox(Vector3 at, Vector3 euler, Vector3 size) {
    auto* o = GameObject::Create("Box");
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetEulerAngles(euler);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    PhysicMaterial m;
    m.bounciness = 0.6f;
    box->SetMaterial(m);
    return o;
}

// The inner faces lie at y = 0 and y = 4, and at 3.9 from the centre on each side (4 less half the
// wall's 0.2). Balls start within 3 sideways and between 0.5 and 3.5 high, so none starts inside
// the shell.
void BuildRoom() {
    StaticBox({0, -0.5f, 0}, {}, {8, 1, 8}); // floor
    StaticBox({0, 4.5f, 0}, {}, {8, 1, 8});  // ceiling
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 90.0f;
        const float r = a * Mathf::Deg2Rad;
        // For i = 1 the angle is 90 degrees: the centre is (4, 2, 0) and the turn about y makes
        // the 8-long side run along z, closing that side of the room.
        StaticBox({std::sin(r) * 4, 2, std::cos(r) * 4}, {0, a, 0}, {8, 4, 0.2f});
    }
    // Furniture: a table, a shelf, a sofa block, a ramp.
    StaticBox({-2, 0.4f, -2}, {}, {1.2f, 0.8f, 0.8f});
    StaticBox({2.5f, 1, -2.5f}, {}, {0.4f, 2, 1.5f});
    StaticBox({-2.5f, 0.3f, 2}, {}, {1.5f, 0.6f, 0.8f});
    StaticBox({2, 0.3f, 1.5f}, {0, 0, 20}, {1.5f, 0.1f, 1});
    CupShape shape;
    CupBuilder::Build(shape, nullptr, "Cup").root->GetTransform().SetPosition({0, 0, 1});
    Lcg rng;
    for (int i = 0; i < Balls; ++i) {
        auto* b = GameObject::Create("Ball");
        // Braced initialisers are evaluated left to right, so the draws go to x, y and z in that
        // order; plain function arguments would leave the order to the compiler.
        b->GetTransform().SetPosition({rng.Next(-3, 3), rng.Next(0.5f, 3.5f), rng.Next(-3, 3)});
        auto* s = b->AddComponent<SphereCollider>();
        s->SetRadius(BallRadius);
        PhysicMaterial m;
        m.bounciness = 0.85f;
        s->SetMaterial(m);
        auto* rb = b->AddComponent<Rigidbody>();
        rb->SetVelocity({rng.Next(-4, 4), rng.Next(-2, 4), rng.Next(-4, 4)});
        b->AddComponent<BounceCounter>();
    }
}

// The old scene goes before the clocks are reset and the new room is built, so each run starts
// from the same state. The scene has to be registered before it is loaded, and it is active on
// return, which PlainWorld relies on.
void LoadRoom() {
    SceneManager::Shutdown();
    Time::Reset();
    Runtime::Reset();
    SceneManager::RegisterScene("Room", [](Scene&) { BuildRoom(); });
    SceneManager::LoadSceneImmediate("Room");
}

void UnloadRoom() {
    SceneManager::Shutdown();
    RoutineScheduler::Shutdown();
}

void SetStepCounters(benchmark::State& state) {
    // The rate divides all steps by the elapsed seconds and the inversion turns that into seconds
    // per step: 10 iterations in 0.5 s are 20,000 steps a second, shown as 50 us.
    state.counters["step_time"] = benchmark::Counter(static_cast<double>(state.iterations()) * StepsPerIteration,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TosswayWorld(benchmark::State& state) {
    auto& world = Physics::World::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh room for each iteration keeps the work equal: balls lose energy as they bounce,
        // so carrying one room on would make later iterations measure a calmer scene. Building and
        // unloading stay outside the timing.
        LoadRoom();
        state.ResumeTiming();
        for (int i = 0; i < StepsPerIteration; ++i) world.OnFixedStep(Step);
        state.PauseTiming();
        UnloadRoom();
        state.ResumeTiming();
    }
    SetStepCounters(state);
}
BENCHMARK(BM_TosswayWorld)->Unit(benchmark::kMillisecond);

void BM_TosswayWorldFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        LoadRoom();
        state.ResumeTiming();
        for (int i = 0; i < StepsPerIteration; ++i) Runtime::Frame(Step);
        state.PauseTiming();
        UnloadRoom();
        state.ResumeTiming();
    }
    SetStepCounters(state);
}
BENCHMARK(BM_TosswayWorldFrame)->Unit(benchmark::kMillisecond);

// The same bodies, read back from a built room, in a Bullet world of their own.
struct PlainWorld {
    // Declaration order matters: the dispatcher and the world keep pointers to the members above
    // them, and destruction runs in reverse, so bodies go before their shapes and both go before
    // the world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;

    explicit PlainWorld(bool closedFormSphereBox) {
        if (closedFormSphereBox) {
            // Bullet looks up the algorithm by the ordered pair of shape types, so both orders are
            // registered. The swapped flag tells the second one that the box comes first.
            boxSphere.m_swapped = true;
            dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
            dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        }
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounding boxes are then refreshed for active bodies only. Bullet puts static bodies to
        // sleep when they are added, so the room's boxes cost nothing here.
        world.setForceUpdateAllAabbs(false);
        LoadRoom();
        Scene* scene = SceneManager::GetActiveScene();
        std::vector<GameObject*> all;
        // Roots and their direct children are collected, nothing deeper: a collider on a
        // grandchild would be absent from the Bullet world and the two scenes would no longer
        // match.
        for (GameObject* r : scene->GetRootGameObjects()) {
            all.push_back(r);
            for (GameObject* c : r->GetChildren()) all.push_back(c);
        }
        for (GameObject* o : all) {
            const Transform& t = o->GetTransform();
            const btTransform pose(
                btQuaternion(t.GetRotation().x, t.GetRotation().y, t.GetRotation().z, t.GetRotation().w),
                btVector3(t.GetPosition().x, t.GetPosition().y, t.GetPosition().z));
            if (auto* box = o->GetComponent<BoxCollider>()) {
                const Vector3 h = box->GetSize() * 0.5f;
                auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
                // The margin must stay below the half extents, or the box's inner core would
                // vanish. The 0.1-thick ramp has a half extent of 0.05 and gets 0.025; a 0.2-thick
                // wall gets the full 0.04.
                shape->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
                // Zero mass makes the body static. With no motion state, the start transform set
                // below is what places it.
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
                info.m_startWorldTransform = pose;
                auto body = std::make_unique<btRigidBody>(info);
                body->setFriction(box->GetMaterial().friction);
                body->setRestitution(box->GetMaterial().bounciness);
                // The flag is added to the existing ones, since the static flag must survive.
                // Overlaps are still detected but push nothing.
                if (box->GetIsTrigger())
                    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                world.addRigidBody(body.get());
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
            } else if (auto* sphere = o->GetComponent<SphereCollider>()) {
                auto shape = std::make_unique<btSphereShape>(sphere->GetRadius());
                btVector3 inertia;
                // For mass 1 and radius 0.12 this is 0.4 * 0.0144 = 0.00576 per axis. Left at
                // zero, the inertia would keep the ball from spinning.
                shape->calculateLocalInertia(1, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get(), inertia);
                info.m_startWorldTransform = pose;
                // These replace Bullet's higher defaults of 0.8 and 1.0, so slow balls stay awake
                // longer. Sleeping balls cost less, so the thresholds affect the measured time.
                info.m_linearSleepingThreshold = 0.1f;
                info.m_angularSleepingThreshold = 0.15f;
                auto body = std::make_unique<btRigidBody>(info);
                body->setFriction(sphere->GetMaterial().friction);
                body->setRestitution(sphere->GetMaterial().bounciness);
                // Angular drag 0.05 per second, as the Rigidbody default.
                const double keep = 1.0 / (1.0 + 0.05 * Step);
                // Bullet scales velocity by (1 - damping)^dt, so the per-step factor is raised to
                // the steps in a second: 1 / 1.001 to the 50th is about 0.9512, giving a damping
                // of about 0.0488.
                body->setDamping(0, static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / Step)));
                // No step has run yet, so this is still the starting velocity. Every sphere needs
                // a Rigidbody here; BuildRoom gives each ball one.
                const Vector3 v = o->GetComponent<Rigidbody>()->GetVelocity();
                body->setLinearVelocity(btVector3(v.x, v.y, v.z));
                world.addRigidBody(body.get());
                shapes.push_back(std::move(shape));
                bodies.push_back(std::move(body));
            }
        }
        UnloadRoom();
    }
    ~PlainWorld() {
        // The world holds raw pointers and its destructor visits the bodies still in it. They are
        // destroyed before it, so they must be taken out first.
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

void BM_PlainBullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto plain = std::make_unique<PlainWorld>(state.range(0) != 0);
        state.ResumeTiming();
        // Zero substeps makes Bullet advance exactly one step of the given length, with no
        // leftover time carried between calls.
        for (int i = 0; i < StepsPerIteration; ++i) plain->world.stepSimulation(Step, 0, Step);
        state.PauseTiming();
        plain.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
}
BENCHMARK(BM_PlainBullet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Sections: world set-up and material combining · shapes · body settings · topology (which collider belongs
// to which body) · per-step transform sync and write-back · contact pairs and events · raycast.
#include "engine/physics/World.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/TaskScope.h"

namespace Engine::Physics {
namespace {

// Broadphase groups. A pair is looked at only when at least one side is dynamic, or when a trigger meets
// anything that is not static (so a kinematic ball still enters a static trigger, as the game expects).
constexpr int GroupDynamic = 1;
constexpr int GroupStatic = 2;
constexpr int GroupKinematic = 4;
constexpr int GroupStaticTrigger = 8;
constexpr int GroupKinematicTrigger = 16;
constexpr int GroupAll = 31;

int GroupOf(Motion m, bool trigger) {
    switch (m) {
    case Motion::Dynamic:
        return GroupDynamic;
    case Motion::Kinematic:
        return trigger ? GroupKinematicTrigger : GroupKinematic;
    case Motion::Static:
        return trigger ? GroupStaticTrigger : GroupStatic;
    }
    return GroupDynamic;
}

// Bullet keeps a pair only when each side's group is in the other's mask, so these masks must stay
// symmetric. Static (2) has mask 1 | 16 = 17: it meets a kinematic trigger (16), whose mask holds
// 2, but not a kinematic body (4), because 17 & 4 is 0.
int MaskOf(int group) {
    switch (group) {
    case GroupStatic:
        return GroupDynamic | GroupKinematicTrigger;
    case GroupKinematic:
        return GroupDynamic | GroupStaticTrigger | GroupKinematicTrigger;
    case GroupStaticTrigger:
        return GroupDynamic | GroupKinematic | GroupKinematicTrigger;
    case GroupKinematicTrigger:
        return GroupAll;
    default:
        return GroupAll;
    }
}

float CombineValues(PhysicMaterialCombine mode, float a, float b) {
    switch (mode) {
    case PhysicMaterialCombine::Average:
        return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

// Objects without a Body (any other Bullet world in the process) combine as Average.
PhysicMaterialCombine ModeOf(const btCollisionObject* o, bool friction) {
    const auto* body = static_cast<const Body*>(o->getUserPointer());
    if (!body) return PhysicMaterialCombine::Average;
    return friction ? body->frictionCombine : body->bounceCombine;
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // When the two bodies ask for different modes, the one with the greater enumerator value wins,
    // so the order of PhysicMaterialCombine decides the precedence, for bounce as for friction.
    const auto mode = std::max(ModeOf(a, true), ModeOf(b, true));
    return CombineValues(mode, a->getFriction(), b->getFriction());
}

btScalar CombineBounce(const btCollisionObject* a, const btCollisionObject* b) {
    const auto mode = std::max(ModeOf(a, false), ModeOf(b, false));
    return CombineValues(mode, a->getRestitution(), b->getRestitution());
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.GetRotation()), ToBt(t.GetPosition())); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Latest change of the transforms from 'o' up to, not including, 'ref' (the part's pose relative to the body).
std::uint64_t ChainVersion(const GameObject* o, const GameObject* ref) {
    std::uint64_t v = 0;
    for (; o && o != ref; o = o->GetParent()) v = std::max(v, o->GetTransform().Version());
    return v;
}

// Bullet's damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 / (1 + drag * dt).
btScalar DampingFor(float drag, float dt) {
    if (drag <= 0) return 0;
    // For drag 1 and dt 0.02, keep is 1 / 1.02 = 0.9804 and the result is 1 - 0.9804^50, about
    // 0.63. Bullet then raises 0.37 to the power 0.02 and is back at 0.9804 per step.
    const double keep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    return static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / dt));
}

// The step length that drag is converted for. OnFixedStep takes its dt from the caller, and the
// drag formula holds exactly only when the two agree.
constexpr float FixedStep = 0.02f;

// A pair of colliders found touching at the last step. DiffPairs carries it over while the contact
// lasts, so entered survives from step to step, and drops it when the contact ends.
struct PairState {
    std::uint64_t key = 0; // (lower seq << 32) | higher seq
    Handle<Collider> a, b; // a has the lower seq
    bool trigger = false;
    bool entered = false; // its enter went out; only then is an exit owed
};

struct RawContact {
    Vector3 onA, onB;
    Vector3 normalToA; // from b towards a
    float separation = 0;
};

// A callback waiting in the queue. It owns copies of the contact data, so it stays usable while
// handlers change bodies; contacts and velocities are filled only for CollisionEnter.
struct Event {
    enum class Kind { TriggerExit, CollisionEnter, TriggerEnter };
    Kind kind = Kind::TriggerExit;
    std::uint64_t key = 0;
    Handle<Collider> a, b;
    ObjectId skip; // the removed collider's side gets nothing
    std::vector<RawContact> contacts;
    Vector3 velA, velB;
};

// One touching pair in one manifold. The plain pointers and the manifold index hold only until the
// next change to the world, so CollectContacts and DiffPairs use them up before any handler runs.
struct Found {
    std::uint64_t key;
    int manifold;
    Collider* a;
    Collider* b;
};

// The same key comes out whichever collider is named first: 7 and 3, or 3 and 7, give (3 << 32) |
// 7. Sorting by key therefore orders pairs by registration.
std::uint64_t KeyOf(std::uint32_t sx, std::uint32_t sy) {
    const std::uint32_t lo = std::min(sx, sy), hi = std::max(sx, sy);
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

} // namespace

// All Bullet state and the bookkeeping around it. Registration calls mark topologyDirty, Rebuild
// sorts colliders into bodies before the next step or raycast, BuildShape and ApplySettings turn a
// body's data into Bullet's, and the pair lists turn contacts into events. The empty shape and the
// create functions are lent to Bullet as plain pointers, so they have to outlive the dispatcher
// and the bodies; TearDown in the destructor sees to that.
struct World::Impl {
    World& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btEmptyShape emptyShape;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;

    // Each Body sits behind its own pointer because Bullet's user pointer, Collider::body_ and
    // Rigidbody::body_ hold its address, which must not change as the vector grows.
    std::vector<std::unique_ptr<Body>> bodies; // creation order, so Bullet sees the same order every run
    std::vector<Collider*> colliders;          // registration order
    std::vector<Rigidbody*> rigidbodies;
    std::uint32_t nextSeq = 1;
    bool topologyDirty = false;

    std::vector<PairState> pairs; // sorted by key
    std::vector<PairState> nextPairs;
    std::vector<Found> found;
    std::vector<Event> events;
    std::vector<Event> enters;
    bool delivering = false;

    explicit Impl(World& w) : owner(w) { boxSphere.m_swapped = true; }
    ~Impl() { TearDown(); }

    // --- world set-up --------------------------------------------------------------------------------------

    void EnsureWorld() {
        // Created on first use. Bullet's world keeps plain pointers to the dispatcher, broadphase,
        // solver and configuration, so those come first and TearDown releases them last.
        if (world) return;
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        // Balls against boxes are most of the play field's pairs. Bullet ships a closed-form sphere-box test
        // but leaves it off by default (it runs GJK instead); it is about twice as fast and the tests here
        // cover its corner cases (resting, wall hits, a ball inside a trigger box).
        dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        world->setGravity(ToBt(owner.gravity_));
        // Static bodies' boxes are refreshed when they move (Sync), not every step.
        world->setForceUpdateAllAabbs(false);
        // These two hooks are global to Bullet, not part of this world, and are called for new
        // contact points in place of its own product of the two values.
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineBounce;
    }

    void TearDown() {
        for (auto& b : bodies)
            if (b->inWorld) world->removeRigidBody(b->rb.get());
        bodies.clear();
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    // Once nothing is registered, the next use starts from a fresh Bullet world and fresh sequence numbers:
    // the broadphase tree and the pair cache depend on history, and a replay must not see the last run's.
    void MaybeReset() {
        // During delivery the event list is still being walked and must not be cleared, even if a
        // handler removed the last collider; DeliverAll calls this again when it is done.
        if (delivering || !colliders.empty() || !rigidbodies.empty()) return;
        TearDown();
        pairs.clear();
        events.clear();
        nextSeq = 1;
        topologyDirty = false;
    }

    // --- shapes --------------------------------------------------------------------------------------------

    std::unique_ptr<btCollisionShape> MakeShape(Body& body, const ColliderShape& s, Vector3 scale) {
        switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const btVector3 half = ToBt(Vector3::Scale(s.size, scale) * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            const btScalar smallest = std::min(half.x(), std::min(half.y(), half.z()));
            // Bullet takes the margin out of the half extents, so it must stay below the smallest
            // one. A box 0.1 thick has half 0.05 and gets margin 0.025; one that is 1 thick keeps
            // 0.04.
            box->setMargin(std::min<btScalar>(0.04f, smallest * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            const float m = std::max(scale.x, std::max(scale.y, scale.z));
            return std::make_unique<btSphereShape>(s.radius * m);
        }
        case ColliderShape::Kind::Capsule: {
            const std::array<float, 3> sc{scale.x, scale.y, scale.z};
            const int d = s.direction;
            const float along = sc[static_cast<std::size_t>(d)];
            const float across =
                std::max(sc[static_cast<std::size_t>((d + 1) % 3)], sc[static_cast<std::size_t>((d + 2) % 3)]);
            const float r = s.radius * across;
            // Bullet's capsule height leaves out the two caps. Radius 0.5, height 2, direction 1
            // and scale (1, 2, 3) give r = 0.5 * 3 = 1.5 and 4 - 3 = 1 of cylinder. A height
            // shorter than the caps gives 0, which is a sphere.
            const float cylinder = std::max(0.0f, s.height * along - 2 * r);
            if (d == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.vertices || !s.indices || s.indices->size() < 3) return nullptr;
            auto mesh = std::make_unique<MeshData>();
            mesh->vertices.reserve(s.vertices->size() * 3);
            for (const Vector3& v : *s.vertices) {
                mesh->vertices.push_back(v.x * scale.x);
                mesh->vertices.push_back(v.y * scale.y);
                mesh->vertices.push_back(v.z * scale.z);
            }
            mesh->indices = *s.indices;
            // The array stores pointers into these vectors without copying, so the data goes into
            // body.meshes and must live as long as the shape. Whole-number division ignores an
            // incomplete last triangle: 7 indices count as 2.
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(s.vertices->size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
            body.meshes.push_back(std::move(mesh));
            return shape;
        }
        }
        return nullptr;
    }

    // Rebuilds the body's shape from its members' current geometry and transforms, then its settings.
    void BuildShape(Body& body) {
        if (body.inWorld) {
            world->removeRigidBody(body.rb.get());
            body.inWorld = false;
        }
        // Points the body at the shared empty shape before the old shapes are freed. Shapes go
        // before meshes because mesh shapes read the vectors in meshes.
        body.rb->setCollisionShape(&emptyShape);
        body.shapes.clear();
        body.meshes.clear();
        body.shapeParts.clear();
        body.partVersions.clear();

        const Transform& refT = body.ref->GetTransform();
        const btTransform refPose = PoseOf(refT);
        const btTransform refInverse = refPose.inverse();
        std::vector<btTransform> locals;
        for (Collider* c : body.parts) {
            const ColliderShape desc = c->Describe();
            if (desc.kind == ColliderShape::Kind::Mesh && body.motion == Motion::Dynamic) {
                if (!body.warnedMesh)
                    Log::Error(
                        "MeshCollider on " + c->GetGameObject()->GetPath() +
                        " is left out: a triangle mesh cannot be moved by forces (make the Rigidbody kinematic)");
                body.warnedMesh = true;
                continue;
            }
            const Transform& ct = c->GetTransform();
            auto shape = MakeShape(body, desc, Abs(ct.GetLossyScale()));
            if (!shape) {
                Log::Error("collider on " + c->GetGameObject()->GetPath() + " has no geometry and is left out");
                continue;
            }
            // The centre goes through the collider's full transform, scale included. The pose is
            // then expressed relative to the body's object, using that object's position and
            // rotation but not its scale.
            const btTransform world(ToBt(ct.GetRotation()), ToBt(ct.TransformPoint(c->GetCenter())));
            locals.push_back(refInverse * world);
            body.shapes.push_back(std::move(shape));
            body.shapeParts.push_back(c);
            // Version 0 marks a collider on the body's own object: its moves already show in
            // refVersion, so Sync skips it. A collider on a child records the latest change
            // between it and the body's object.
            body.partVersions.push_back(c->GetGameObject() == body.ref ? 0
                                                                       : ChainVersion(c->GetGameObject(), body.ref));
        }

        body.compound = body.shapes.size() > 1;
        body.hasOffset = false;
        body.offset = body.offsetInverse = btTransform::getIdentity();
        btCollisionShape* root = &emptyShape;
        // A single shape goes in without a compound, and the body is placed at the shape's own
        // pose. An object at (3, 5, 0) with its collider's centre at (0, 1, 0), unrotated and
        // unscaled, gets a body at (3, 6, 0). With several shapes the body stays at the object's
        // origin and the children carry the offsets.
        if (body.shapes.size() == 1) {
            root = body.shapes[0].get();
            const btTransform& l = locals[0];
            body.hasOffset = !(l.getOrigin().isZero() && l.getRotation() == btQuaternion::getIdentity());
            body.offset = l;
            body.offsetInverse = l.inverse();
        } else if (body.compound) {
            auto compound = std::make_unique<btCompoundShape>();
            for (std::size_t i = 0; i < body.shapes.size(); ++i)
                compound->addChildShape(locals[i], body.shapes[i].get());
            root = compound.get();
            // Appended after the children, so shapes then holds one entry more than shapeParts;
            // the index of a child still matches its part.
            body.shapes.push_back(std::move(compound));
        }
        body.rb->setCollisionShape(root);

        // A body has one material, taken from the first part that gave a shape. Parts are kept in
        // registration order, so that choice does not depend on the order in which they were
        // attached.
        const Collider* first = body.shapeParts.empty() ? nullptr : body.shapeParts[0];
        const PhysicMaterial material = first ? first->GetMaterial() : PhysicMaterial{};
        body.rb->setFriction(material.friction);
        body.rb->setRestitution(material.bounciness);
        body.frictionCombine = material.frictionCombine;
        body.bounceCombine = material.bounceCombine;

        body.refVersion = refT.HierarchyVersion();
        body.refScale = refT.GetLossyScale();
        const btTransform pose = refPose * body.offset;
        body.rb->setWorldTransform(pose);
        body.rb->setInterpolationWorldTransform(pose);
        body.dirty = false;
        // Comes last because mass properties, sweep size and the bounding box are computed from
        // the new shape; it also puts the body back into the world.
        ApplySettings(body);
    }

    btVector3 InertiaOf(const Body& body, btScalar mass) const {
        btVector3 inertia(0, 0, 0);
        if (body.shapeParts.empty()) {
            const btScalar i = mass * 0.1f; // a solid ball of radius 0.5
            return {i, i, i};
        }
        if (!body.compound) {
            body.rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
            return inertia;
        }
        // Children share the mass equally; each adds its own inertia and its offset's (parallel axes).
        const auto* compound = static_cast<const btCompoundShape*>(body.rb->getCollisionShape());
        // For mass 2 and two children at x = 1 and x = -1, each share is 1 and each offset adds
        // (0, 1, 1), so the offsets alone contribute (0, 2, 2).
        const btScalar share = mass / static_cast<btScalar>(compound->getNumChildShapes());
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            btVector3 ci(0, 0, 0);
            compound->getChildShape(i)->calculateLocalInertia(share, ci);
            const btVector3 d = compound->getChildTransform(i).getOrigin();
            inertia += ci + share * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                              d.x() * d.x() + d.y() * d.y());
        }
        return inertia;
    }

    // --- body settings -------------------------------------------------------------------------------------

    Motion MotionOf(const Body& body) const {
        // A rigidbody decides for itself. A lone collider's body is Kinematic when it is a trigger
        // carried by a rigidbody or once Sync has seen it move, because Bullet expects static
        // bodies to stay put.
        if (body.rigidbody) return body.rigidbody->isKinematic_ ? Motion::Kinematic : Motion::Dynamic;
        if (body.follows.Id() || body.promoted) return Motion::Kinematic;
        return Motion::Static;
    }

    // Flags, mass, gravity, damping and groups; the body is taken out of Bullet and put back, since its
    // broadphase group depends on them.
    void ApplySettings(Body& body) {
        btRigidBody& rb = *body.rb;
        if (body.inWorld) {
            world->removeRigidBody(&rb);
            body.inWorld = false;
        }
        const Motion before = body.motion;
        body.motion = MotionOf(body);
        body.trigger = body.own && body.own->GetIsTrigger();

        int flags =
            rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const Rigidbody* r = body.rigidbody;
        switch (body.motion) {
        case Motion::Static:
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            rb.setMassProps(0, btVector3(0, 0, 0));
            break;
        case Motion::Kinematic:
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(DISABLE_DEACTIVATION);
            break;
        case Motion::Dynamic: {
            const btScalar mass = r ? r->mass_ : 1;
            rb.setMassProps(mass, InertiaOf(body, mass));
            // A kinematic body was in DISABLE_DEACTIVATION, a state activate cannot leave, so
            // turning dynamic needs the forced change to let the body sleep later. A body that was
            // dynamic already is just woken.
            if (before != Motion::Dynamic) rb.forceActivationState(ACTIVE_TAG);
            rb.activate(true);
            break;
        }
        }
        // Must follow setMassProps, which marks a body of mass 0 as static; writing the flags
        // afterwards leaves a kinematic body without the static bit.
        rb.setCollisionFlags(flags);
        rb.updateInertiaTensor();

        const bool gravity = body.motion == Motion::Dynamic && (!r || r->useGravity_);
        rb.setFlags(gravity ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
        // Needs the mass to be set already, because Bullet stores gravity as a force, mass times
        // acceleration. The flag above keeps Bullet from putting the world's gravity back on a
        // body that has useGravity off.
        rb.setGravity(gravity ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
        if (r) {
            rb.setDamping(DampingFor(r->drag_, FixedStep), DampingFor(r->angularDrag_, FixedStep));
            rb.setAngularFactor(r->freezeRotation_ ? 0 : 1);
            if (r->detection_ == CollisionDetectionMode::Continuous && body.motion == Motion::Dynamic) {
                btVector3 lo, hi;
                rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
                const btVector3 e = hi - lo;
                const btScalar smallest = std::max<btScalar>(0.01f, std::min(e.x(), std::min(e.y(), e.z())));
                // A ball of radius 0.5 measures 1 across, so it is swept once a step moves it more
                // than 0.5, with a sphere of radius 0.4 that stays inside the ball. At steps of
                // 0.02 s that means above 25 units per second. The 0.01 floor keeps the threshold
                // from reaching 0, which would switch sweeping off.
                rb.setCcdMotionThreshold(smallest * 0.5f);
                rb.setCcdSweptSphereRadius(smallest * 0.4f);
            } else {
                rb.setCcdMotionThreshold(0);
                rb.setCcdSweptSphereRadius(0);
            }
        }
        const int group = GroupOf(body.motion, body.trigger);
        world->addRigidBody(&rb, group, MaskOf(group));
        body.inWorld = true;
        if (body.motion == Motion::Dynamic && !gravity) rb.setGravity(btVector3(0, 0, 0));
    }

    Body& NewBody(GameObject* ref) {
        // Starts with mass 0 and the empty shape and is not yet in the Bullet world; BuildShape
        // and ApplySettings finish it. The user pointer is the way back from a Bullet object to
        // its Body in contacts and raycasts.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &emptyShape);
        info.m_startWorldTransform = PoseOf(ref->GetTransform());
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.15f;
        auto body = std::make_unique<Body>();
        body->ref = ref;
        body->rb = std::make_unique<btRigidBody>(info);
        body->rb->setUserPointer(body.get());
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    void DestroyBody(Body* body) {
        if (body->inWorld) world->removeRigidBody(body->rb.get());
        body->inWorld = false;
        // Parts that outlive their body are left without one, and the next Rebuild finds them a
        // new place. The Body is freed at the end, so the caller's pointer is dead afterwards.
        for (Collider* c : body->parts) {
            if (c->body_ == body) {
                c->body_ = nullptr;
                topologyDirty = true;
            }
        }
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == body; });
        if (it != bodies.end()) bodies.erase(it);
    }

    // --- topology ------------------------------------------------------------------------------------------

    static Rigidbody* OwnerOf(const Collider& c) {
        // The nearest registered rigidbody wins, starting with the collider's own object. One that
        // is switched off is passed over, so its colliders go to the next one further up, or stand
        // alone if there is none.
        for (GameObject* o = c.GetGameObject(); o; o = o->GetParent())
            for (const auto& comp : o->Components())
                if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->registered_) return r;
        return nullptr;
    }

    void Detach(Collider& c) {
        Body* body = c.body_;
        if (!body) return;
        c.body_ = nullptr;
        if (body->own == &c) {
            body->parts.clear();
            DestroyBody(body);
            return;
        }
        // A shared body stays and just loses the part. Its shape is renewed in a Rebuild pass, so
        // callers outside Rebuild have to set topologyDirty themselves.
        std::erase(body->parts, &c);
        body->dirty = true;
    }

    void Rebuild() {
        // Gives each collider its body. Solid colliders under a rigidbody join that rigidbody's
        // body; triggers and colliders without a rigidbody get one of their own. Does nothing
        // unless something was registered, removed or changed since the last pass.
        if (!topologyDirty) return;
        topologyDirty = false;
        EnsureWorld();
        for (Collider* c : colliders) {
            Rigidbody* owner = OwnerOf(*c);
            if (!c->isTrigger_ && owner) {
                Body* target = owner->body_;
                if (c->body_ != target) {
                    Detach(*c);
                    // Inserting by seq_ keeps parts in registration order, so children, material
                    // choice and simulation come out the same however the colliders came to be
                    // attached.
                    auto at = std::lower_bound(target->parts.begin(), target->parts.end(), c,
                                               [](const Collider* x, const Collider* y) { return x->seq_ < y->seq_; });
                    target->parts.insert(at, c);
                    target->dirty = true;
                    c->body_ = target;
                }
            } else {
                Body* current = c->body_;
                const bool fits = current && current->own == c && current->follows.Get() == owner;
                if (!fits) {
                    Detach(*c);
                    Body& body = NewBody(c->GetGameObject());
                    body.own = c;
                    body.follows = owner;
                    body.parts.push_back(c);
                    c->body_ = &body;
                }
            }
            c->attached_ = owner;
            if (c->shapeDirty_) {
                c->body_->dirty = true;
                c->shapeDirty_ = false;
            }
        }
        // Shapes are built after the loop, once membership is settled, so a body that gained ten
        // colliders is built once.
        for (auto& b : bodies)
            if (b->dirty) BuildShape(*b);
    }

    // --- per-step sync and write-back ----------------------------------------------------------------------

    // Pushes Transform changes made since the last step into Bullet.
    void Sync(Body& body) {
        const Transform& t = body.ref->GetTransform();
        const std::uint64_t v = t.HierarchyVersion();
        bool partsMoved = false;
        for (std::size_t i = 0; i < body.shapeParts.size(); ++i) {
            if (body.partVersions[i] == 0) continue;
            if (ChainVersion(body.shapeParts[i]->GetGameObject(), body.ref) != body.partVersions[i]) partsMoved = true;
        }
        // For a body at rest this is the whole cost per step: versions are compared and no pose is
        // computed. WriteBack stores the version after its own write, so a simulated move does not
        // count as a change here.
        if (v == body.refVersion && !partsMoved) return;
        // Scale and part poses are baked into the shapes, so these changes need a full rebuild. A
        // dynamic body gets its velocity back afterwards, so a rescale does not stop it.
        if (partsMoved || !(t.GetLossyScale() == body.refScale)) {
            const btVector3 lin = body.rb->getLinearVelocity(), ang = body.rb->getAngularVelocity();
            BuildShape(body);
            if (body.motion == Motion::Dynamic) {
                body.rb->setLinearVelocity(lin);
                body.rb->setAngularVelocity(ang);
            }
            return;
        }
        body.refVersion = v;
        const btTransform pose = PoseOf(t) * body.offset;
        switch (body.motion) {
        case Motion::Dynamic:
            body.rb->setWorldTransform(pose);
            // Setting both transforms makes this a teleport: Bullet sees no motion in between. The
            // body is woken because its surroundings may have changed.
            body.rb->setInterpolationWorldTransform(pose);
            body.rb->activate(true);
            break;
        case Motion::Static:
            // The first move turns a static body kinematic, and it stays so while this Body
            // exists. ApplySettings runs while the body is still at its old pose, and the new pose
            // follows, so Bullet sees a move it can push others with.
            body.promoted = true;
            ApplySettings(body);
            body.rb->setWorldTransform(pose);
            break;
        case Motion::Kinematic:
            // The interpolation transform keeps the old pose: from the difference Bullet works out
            // the velocity with which the body pushes dynamic ones.
            body.rb->setWorldTransform(pose);
            break;
        }
        // Raycasts and the broadphase use the stored box, and Bullet refreshes it by itself only
        // for active bodies.
        world->updateSingleAabb(body.rb.get());
    }

    void SyncAll() {
        for (auto& b : bodies) Sync(*b);
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            Body& body = *bp;
            if (body.motion != Motion::Dynamic || !body.rb->isActive()) continue;
            btTransform pose = body.rb->getWorldTransform();
            if (body.hasOffset) pose = pose * body.offsetInverse;
            Transform& t = body.ref->GetTransform();
            t.SetRotation(FromBt(pose.getRotation()));
            t.SetPosition(FromBt(pose.getOrigin()));
            body.refVersion = t.HierarchyVersion();
        }
    }

    // --- contact pairs and events --------------------------------------------------------------------------

    void CollectContacts() {
        found.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const auto* b0 = static_cast<const Body*>(m->getBody0()->getUserPointer());
            const auto* b1 = static_cast<const Body*>(m->getBody1()->getUserPointer());
            if (!b0 || !b1) continue;
            // Without compounds a manifold can hold just one pair. With one, its points may belong
            // to different children, so each point is looked up.
            if (!b0->compound && !b1->compound) {
                AddFound(b0->ColliderAt(-1), b1->ColliderAt(-1), i);
                continue;
            }
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                AddFound(b0->ColliderAt(p.m_index0), b1->ColliderAt(p.m_index1), i);
            }
        }
        // DiffPairs merges this list with pairs, so equal keys must be next to each other and in
        // rising order. The manifold index breaks ties so that contacts are gathered in a fixed
        // order.
        std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
            return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
        });
    }

    void AddFound(Collider* c0, Collider* c1, int manifold) {
        if (!c0 || !c1 || c0 == c1) return;
        if (c0->seq_ > c1->seq_) std::swap(c0, c1);
        const std::uint64_t key = KeyOf(c0->seq_, c1->seq_);
        if (!found.empty() && found.back().key == key && found.back().manifold == manifold) return;
        found.push_back({key, manifold, c0, c1});
    }

    // Contact points of one pair, seen from its lower-seq collider 'a'.
    void FillContacts(Event& ev, std::size_t from, std::size_t to) {
        const Collider* a = ev.a.Get();
        for (std::size_t k = from; k < to; ++k) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(found[k].manifold);
            const auto* b0 = static_cast<const Body*>(m->getBody0()->getUserPointer());
            const auto* b1 = static_cast<const Body*>(m->getBody1()->getUserPointer());
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                const Collider* c0 = b0->ColliderAt(p.m_index0);
                const Collider* c1 = b1->ColliderAt(p.m_index1);
                if (!c0 || !c1 || KeyOf(c0->seq_, c1->seq_) != ev.key) continue;
                RawContact rc;
                // Bullet's choice of first body has nothing to do with seq_, so points and normal
                // are swapped when a is on body1.
                const bool aIs0 = c0 == a;
                const Vector3 onA = FromBt(aIs0 ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
                const Vector3 onB = FromBt(aIs0 ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
                const Vector3 n = FromBt(p.m_normalWorldOnB); // from body1 towards body0
                rc.onA = onA;
                rc.onB = onB;
                rc.normalToA = aIs0 ? n : -n;
                rc.separation = p.getDistance();
                ev.contacts.push_back(rc);
            }
        }
        const Collider* b = ev.b.Get();
        // Velocities from before the step: by now the solver has already changed the real ones,
        // and a ball that hit a wall would show its rebound speed.
        if (a && a->body_) ev.velA = FromBt(a->body_->preVelocity);
        if (b && b->body_) ev.velB = FromBt(b->body_->preVelocity);
    }

    void DiffPairs() {
        nextPairs.clear();
        enters.clear();
        // Walks two lists sorted by key side by side. With old keys 1 and 3 and found keys 3 and
        // 5, pair 1 has ended, 3 goes on with no event and 5 begins. Exits are queued at once and
        // enters are held back, so a step's exits all come before its enters.
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < found.size()) {
            const bool takeOld = j >= found.size() || (i < pairs.size() && pairs[i].key < found[j].key);
            if (takeOld) {
                PairState& p = pairs[i++];
                // Collisions have no exit event, and a trigger pair owes one only if its enter was
                // delivered.
                if (p.trigger && p.entered) {
                    Event ev;
                    ev.kind = Event::Kind::TriggerExit;
                    ev.key = p.key;
                    ev.a = p.a;
                    ev.b = p.b;
                    events.push_back(std::move(ev));
                }
                continue;
            }
            std::size_t end = j;
            while (end < found.size() && found[end].key == found[j].key) ++end;
            if (i < pairs.size() && pairs[i].key == found[j].key) {
                nextPairs.push_back(pairs[i++]);
            } else {
                PairState p;
                p.key = found[j].key;
                p.a = found[j].a;
                p.b = found[j].b;
                p.trigger = found[j].a->isTrigger_ || found[j].b->isTrigger_;
                nextPairs.push_back(p);
                Event ev;
                ev.kind = p.trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter;
                ev.key = p.key;
                ev.a = p.a;
                ev.b = p.b;
                if (!p.trigger) FillContacts(ev, j, end);
                enters.push_back(std::move(ev));
            }
            j = end;
        }
        // Must happen before delivery, since DeliverAll looks each enter up in pairs.
        pairs.swap(nextPairs);
        for (auto& e : enters) events.push_back(std::move(e));
        enters.clear();
    }

    PairState* FindPair(std::uint64_t key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const PairState& p, std::uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key ? &*it : nullptr;
    }

    static Collision MakeCollision(const Event& ev, Collider& self, Collider& other, bool selfIsA) {
        Collision c;
        c.collider = &other;
        c.gameObject = other.GetGameObject();
        c.rigidbody = other.GetAttachedRigidbody();
        // The other's velocity as seen from self. If a falls at (0, -3, 0) onto a resting b, a is
        // told (0, 3, 0) and b (0, -3, 0).
        c.relativeVelocity = selfIsA ? ev.velB - ev.velA : ev.velA - ev.velB;
        c.contacts.reserve(ev.contacts.size());
        for (const RawContact& rc : ev.contacts) {
            ContactPoint p;
            p.point = selfIsA ? rc.onB : rc.onA;
            p.normal = selfIsA ? rc.normalToA : -rc.normalToA;
            p.separation = rc.separation;
            p.thisCollider = &self;
            p.otherCollider = &other;
            c.contacts.push_back(p);
        }
        return c;
    }

    // Every component of the receiver's object, and of its rigidbody's object when that is another one.
    void DeliverSide(const Event& ev, const Handle<Collider>& selfH, const Handle<Collider>& otherH, bool selfIsA) {
        Collider* self = selfH.Get();
        if (!self) return;
        std::array<Handle<GameObject>, 2> targets{Handle<GameObject>(self->GetGameObject()), {}};
        if (Rigidbody* r = self->GetAttachedRigidbody(); r && r->GetGameObject() != self->GetGameObject())
            targets[1] = r->GetGameObject();
        std::optional<Collision> collision;
        for (const auto& th : targets) {
            GameObject* target = th.Get();
            if (!target || !target->GetActiveInHierarchy()) continue;
            // A handler may add or remove components, so the loop walks a copied list of handles.
            std::vector<Handle<Component>> comps;
            comps.reserve(target->Components().size());
            for (const auto& c : target->Components()) comps.emplace_back(c.get());
            for (const auto& ch : comps) {
                Component* comp = ch.Get();
                // Everything is looked up again for each component, because the handler before it
                // may have destroyed or disabled any of it. A lost collider ends the event for
                // this side, an inactive target ends only its own list, and a lost component is
                // skipped.
                Collider* other = otherH.Get();
                self = selfH.Get();
                target = th.Get();
                if (!other || !self) return;
                if (!target || !target->GetActiveInHierarchy()) break;
                if (!comp) continue;
                Scene* scene = target->GetScene();
                TaskScope::Use use(scene ? scene->Tasks() : TaskScope::Process());
                // A throwing handler is logged and the remaining components still get the event.
                try {
                    switch (ev.kind) {
                    case Event::Kind::TriggerExit:
                        comp->OnTriggerExit(*other);
                        break;
                    case Event::Kind::TriggerEnter:
                        comp->OnTriggerEnter(*other);
                        break;
                    case Event::Kind::CollisionEnter:
                        if (!collision) collision = MakeCollision(ev, *self, *other, selfIsA);
                        comp->OnCollisionEnter(*collision);
                        break;
                    }
                } catch (const std::exception& e) {
                    Log::Error("exception in a contact event of " + target->GetName() + ": " + e.what());
                } catch (...) {
                    Log::Error("exception in a contact event of " + target->GetName());
                }
            }
        }
    }

    // Delivers the queued events in order; events queued meanwhile (a collider removed by a handler) follow.
    void DeliverAll() {
        // A handler that removes a collider can get here again through RemovePairsOf. The inner
        // call returns at once and leaves its events to the outer loop, which checks the size anew
        // each time round.
        if (delivering) return;
        delivering = true;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Moved out first, because a handler can append to events and make the vector move its
            // elements.
            const Event ev = std::move(events[i]);
            if (!ev.a || !ev.b) continue;
            const bool enter = ev.kind != Event::Kind::TriggerExit;
            auto stillPaired = [&] {
                const PairState* p = FindPair(ev.key);
                return p && p->a == ev.a && p->b == ev.b;
            };
            if (enter) {
                // An earlier handler may have ended this pair, in which case its enter is dropped.
                // The entered mark is set before the handlers run, so removing a collider inside
                // one of them still queues an exit for a trigger pair.
                PairState* p = FindPair(ev.key);
                if (!p || !(p->a == ev.a) || !(p->b == ev.b)) continue;
                p->entered = true;
            }
            if (!(ev.a.Id() == ev.skip)) DeliverSide(ev, ev.a, ev.b, true);
            if (enter && !stillPaired()) continue; // b was taken out meanwhile: it gets neither enter nor exit
            if (!(ev.b.Id() == ev.skip)) DeliverSide(ev, ev.b, ev.a, false);
        }
        events.clear();
        delivering = false;
        MaybeReset();
    }

    // --- registration --------------------------------------------------------------------------------------

    void RemovePairsOf(Collider& c, bool notify, bool tellSelf) {
        // The key holds both sequence numbers, so a pair of the collider is found by either half.
        // Events are queued during the erase and delivered after it, since handlers may touch
        // pairs themselves. With tellSelf false the collider's own side is skipped.
        const std::uint32_t s = c.seq_;
        bool queued = false;
        std::erase_if(pairs, [&](const PairState& p) {
            const auto lo = static_cast<std::uint32_t>(p.key >> 32), hi = static_cast<std::uint32_t>(p.key);
            if (lo != s && hi != s) return false;
            if (notify && p.trigger && p.entered) {
                Event ev;
                ev.kind = Event::Kind::TriggerExit;
                ev.key = p.key;
                ev.a = p.a;
                ev.b = p.b;
                if (!tellSelf) ev.skip = c.GetInstanceId();
                events.push_back(std::move(ev));
                queued = true;
            }
            return true;
        });
        if (queued) DeliverAll();
    }
};

World& World::Instance() {
    // Never destroyed: colliders of scenes torn down at exit still unregister from it.
    static World* instance = [] {
        auto* w = new World();
        Runtime::AddSystem(w, -100);
        return w;
    }();
    return *instance;
}

World::World() : impl_(std::make_unique<Impl>(*this)) {}
World::~World() = default;

void World::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    Impl& s = impl();
    // Without a world the value just waits in gravity_ until EnsureWorld applies it.
    if (!s.world) return;
    s.world->setGravity(ToBt(gravity));
    // Bullet passes new gravity on to active bodies only, so sleeping ones are set and woken here;
    // otherwise a body asleep on the floor would ignore a gravity that now pulls upwards.
    for (auto& b : s.bodies) {
        if (b->motion == Motion::Dynamic && (!b->rigidbody || b->rigidbody->useGravity_)) {
            b->rb->setGravity(ToBt(gravity));
            b->rb->activate(true);
        }
    }
}

std::size_t World::BodyCount() const { return impl().bodies.size(); }

void World::OnFixedStep(float dt) {
    ++steps_;
    Impl& s = impl();
    // The order matters. Bodies are settled first, then Transform changes go in, and velocities
    // are noted before the solver alters them. After the step, Transforms are written before
    // events go out, so handlers see the new positions.
    s.Rebuild();
    if (!s.world) return;
    s.SyncAll();
    for (auto& b : s.bodies)
        if (b->motion != Motion::Static) b->preVelocity = b->rb->getLinearVelocity();
    // With zero substeps Bullet advances exactly dt in a single step, without leftover time or
    // interpolation.
    s.world->stepSimulation(dt, 0, dt);
    s.WriteBack();
    s.CollectContacts();
    s.DiffPairs();
    s.DeliverAll();
}

std::optional<RaycastHit> World::Raycast(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers) {
    Impl& s = impl();
    // Brings bodies up to date first, so a ray also meets colliders added or moved since the last
    // step.
    s.Rebuild();
    const Vector3 dir = direction.Normalized();
    if (!s.world || dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    s.SyncAll();
    // The cap keeps the far end finite when maxDistance is infinite.
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * std::min(maxDistance, 1e5f));

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, bool triggers)
            : ClosestRayResultCallback(f, t), hitTriggers(triggers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return hitTriggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // Bullet reports a hit only if it is no farther than the one before, so the value kept
            // here belongs to the final hit.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        bool hitTriggers;
        int child = -1;
    } cb(from, to, hitTriggers);
    s.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const auto* body = static_cast<const Body*>(cb.m_collisionObject->getUserPointer());
    if (!body) return std::nullopt;
    RaycastHit hit;
    hit.collider = body->ColliderAt(cb.child);
    if (!hit.collider) return std::nullopt;
    hit.rigidbody = hit.collider->GetAttachedRigidbody();
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = Vector3::Distance(origin, hit.point);
    return hit;
}

void World::AddCollider(Collider& c) {
    Impl& s = impl();
    // Only registers: the collider has no body until the next Rebuild, so enabling a whole level
    // costs one pass. Clearing shapeDirty_ loses nothing, because its new place will read the
    // current geometry anyway.
    if (c.registered_) return;
    s.EnsureWorld();
    c.registered_ = true;
    c.seq_ = s.nextSeq++;
    c.shapeDirty_ = false;
    s.colliders.push_back(&c);
    s.topologyDirty = true;
}

void World::RemoveCollider(Collider& c, bool notify, bool tellSelf) {
    Impl& s = impl();
    if (!c.registered_) return;
    // Handlers run inside RemovePairsOf, so by then the collider must already be out of the list
    // and without a body. MaybeReset comes last, as it may throw the whole world away.
    c.registered_ = false;
    std::erase(s.colliders, &c);
    s.Detach(c);
    c.attached_ = nullptr;
    s.topologyDirty = true;
    s.RemovePairsOf(c, notify, tellSelf);
    s.MaybeReset();
}

void World::ColliderChanged(Collider& c) {
    if (!c.registered_) return;
    c.shapeDirty_ = true;
    impl().topologyDirty = true;
}

void World::AddRigidbody(Rigidbody& r) {
    Impl& s = impl();
    if (r.registered_) return;
    s.EnsureWorld();
    r.registered_ = true;
    s.rigidbodies.push_back(&r);
    // The body is made at once and not in Rebuild, so velocities and forces set right after
    // enabling reach it.
    Body& body = s.NewBody(r.GetGameObject());
    body.rigidbody = &r;
    r.body_ = &body;
    s.BuildShape(body); // no members yet; the topology pass below the next step brings them in
    // Reads the motion that BuildShape has just settled. The velocities kept while inactive go in
    // after it; a kinematic body starts with none.
    if (body.motion == Motion::Dynamic) {
        body.rb->setLinearVelocity(ToBt(r.velocity_));
        body.rb->setAngularVelocity(ToBt(r.angularVelocity_));
    }
    s.topologyDirty = true;
}

void World::RemoveRigidbody(Rigidbody& r) {
    Impl& s = impl();
    if (!r.registered_) return;
    if (Body* body = r.body_) {
        // Saved before the body is destroyed, for AddRigidbody to restore.
        r.velocity_ = FromBt(body->rb->getLinearVelocity());
        r.angularVelocity_ = FromBt(body->rb->getAngularVelocity());
        for (Collider* c : body->parts) c->attached_ = nullptr;
        s.DestroyBody(body);
    }
    r.body_ = nullptr;
    r.registered_ = false;
    std::erase(s.rigidbodies, &r);
    // Lone triggers that followed it become static (or follow another rigidbody) at the next topology pass.
    s.topologyDirty = true;
    s.MaybeReset();
}

void World::RigidbodyChanged(Rigidbody& r) {
    if (!r.registered_ || !r.body_) return;
    Body& body = *r.body_;
    const bool hasMesh = std::any_of(body.parts.begin(), body.parts.end(),
                                     [](const Collider* c) { return c->Describe().kind == ColliderShape::Kind::Mesh; });
    if (hasMesh) {
        // A mesh joins or leaves the shape with the kinematic flag.
        body.motion = impl().MotionOf(body);
        impl().BuildShape(body);
    } else {
        impl().ApplySettings(body);
    }
}

} // namespace Engine::Physics

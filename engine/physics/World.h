#pragma once
// The physics world: a Bullet dynamics world driven by the frame loop's fixed steps.
//
// Creation: World::Instance() builds it on first use and adds it to Engine::Runtime as a FrameSystem (order
// -100, before other fixed-step systems); the first enabled Collider or Rigidbody does that, so a scene needs
// no set-up. It lives for the whole process. When its last body goes (a scene unloaded, a test torn down) the
// Bullet world is thrown away and made anew on next use, so a replayed scene starts from an identical state.
//
// One OnFixedStep(dt):
//   1. bodies whose colliders or rigidbody changed are rebuilt;
//   2. Transforms moved since the last step are pushed to Bullet (dynamic bodies teleport, kinematic ones move);
//   3. Bullet steps once, by exactly dt;
//   4. awake dynamic bodies write their pose back to their Transforms;
//   5. contact pairs are diffed against the previous step and the events delivered, sorted by the
//      colliders' registration order: OnTriggerExit, then OnCollisionEnter / OnTriggerEnter, each to every
//      component of both objects (see Collider.h for the rigidbody's object).
// A pair is in contact while Bullet's manifold for it holds any point; a pair that stays in contact gives one
// enter. Removing a collider (disable, deactivate, destroy) ends its trigger pairs at once: the partner gets
// OnTriggerExit with the collider still alive; the removed side gets nothing.
// Given the same build, scene and inputs, two runs give bit-identical poses. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace Engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;   // valid until the end of the frame at most; keep a Handle beyond that
    Rigidbody* rigidbody = nullptr; // null for a static collider
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

namespace Physics {

struct Body;

class World final : public FrameSystem {
public:
    static World& Instance();

    void OnFixedStep(float dt) override;

    Vector3 GetGravity() const { return gravity_; } // (0, -9.81, 0) by default
    void SetGravity(Vector3 gravity);

    // The nearest collider along the ray within maxDistance; triggers only when hitTriggers. The direction need
    // not be normalised; a zero direction hits nothing.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e5f,
                                      bool hitTriggers = false);

    std::size_t BodyCount() const; // bodies in Bullet now (tests, the debug readout)
    std::uint64_t StepCount() const { return steps_; }

    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    struct Impl;

private:
    friend class Engine::Collider;
    friend class Engine::Rigidbody;

    World();
    Impl& impl() const { return *impl_; }

    void AddCollider(Collider& c);
    // notify: deliver the trigger partners' exits; tellSelf: the collider's own side hears them too (it stays).
    void RemoveCollider(Collider& c, bool notify, bool tellSelf = false);
    void ColliderChanged(Collider& c);
    void AddRigidbody(Rigidbody& r);
    void RemoveRigidbody(Rigidbody& r);
    void RigidbodyChanged(Rigidbody& r); // kinematic, gravity, mass, drag, detection mode

    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    std::uint64_t steps_ = 0;
};

inline std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e5f,
                                         bool hitTriggers = false) {
    return World::Instance().Raycast(origin, direction, maxDistance, hitTriggers);
}

} // namespace Physics
} // namespace Engine

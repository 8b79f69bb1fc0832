#pragma once
// A behaviour attached to a GameObject. The engine calls its hooks in this order, and only these:
//
//   Awake        once, when the component exists on an object that is active in the hierarchy: at
//                AddComponent, or — for objects built by a scene or a prefab — after the whole build returned,
//                or at the object's first activation when it was built inactive.
//   OnEnable     each time it becomes enabled and its object active in the hierarchy (right after Awake).
//   Start        once, before the first fixed step or Update that would include it — also for components
//                created during a frame — and only while active and enabled (it waits until then).
//   Update       every frame while active, enabled and started.
//   OnCollisionEnter / OnTriggerEnter / OnTriggerExit
//                after each fixed physics step, while its object is active (disabled components still get
//                them, as the game's scene data expects).
//   OnApplicationPause(bool) / OnApplicationQuit
//                to every awake component of every loaded scene.
//   OnDisable    each time it stops being enabled and active (deactivation, disabling, destruction).
//   OnDestroy    once, when it is destroyed at the end of the frame, if it was ever awake.
//
// Destroy() is deferred to the end of the frame; until then the object is still resolvable. Routines started by
// a component stop when its object is deactivated or destroyed. Tasks started from a component's hook belong to
// its scene and are cancelled when that scene is unloaded (persistent objects' tasks belong to the process).
#include <cstddef>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform& GetTransform() const;
    const std::string& GetName() const;
    bool CompareTag(const std::string& tag) const;

    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Runs a routine owned by this component; it advances once per frame after Update.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle routine);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Lifecycle;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;     // OnDestroy ran
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);
};

} // namespace Engine

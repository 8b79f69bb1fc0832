/*
 * Drives component hooks from activation, enabling, frame steps and destruction. One shared state
 * holds the open build depth, the update list, the components waiting for Start and the destroy
 * queue. Activation flows from Propagate down the tree into Activate or Deactivate, and from there
 * to CallEnable or CallDisable, which also keep the update list in step. A hook may change the
 * tree, so walks that call hooks work on handles taken beforehand and look them up again
 * afterwards. Flags such as awoken_ and enabledCalled_ are set before their hook runs, so a nested
 * call does not repeat it.
 */
#include "engine/core/Lifecycle.h"

#include <deque>
#include <string>
#include <unordered_set>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/routine/TaskScope.h"

namespace Engine {
namespace {

// Marks a component that has no place in the update list.
constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

struct LifecycleState {
    int buildDepth = 0;
    std::vector<Handle<GameObject>> built; // objects created while a build is open
    // Raw pointers are used here, so a component has to pass through CallDisable before it is
    // freed; that is what clears its entry.
    std::vector<Component*> updateList;    // enabled components; null where one was disabled
    bool updateListHasHoles = false;
    std::vector<Handle<Component>> pendingStarts;
    std::deque<ObjectId> destroyQueue;
};

LifecycleState& S() {
    static LifecycleState state;
    return state;
}

TaskScope& ScopeOf(const GameObject& o) {
    Scene* scene = o.GetScene();
    // An object without a scene runs its hooks under the process-wide scope.
    return scene ? scene->Tasks() : TaskScope::Process();
}

// Runs one hook with the component's scene as the current task scope; a hook that throws is logged and the
// frame goes on (a faulty component must not take the game down).
template <class F>
void Call(Component& c, const char* hook, F&& f) {
    TaskScope::Use use(ScopeOf(*c.GetGameObject()));
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in ") + hook + " of " + c.GetGameObject()->GetName() + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in ") + hook + " of " + c.GetGameObject()->GetName());
    }
}

// A snapshot, because a hook may add or remove components and so invalidate iterators into the
// object's own list. A handle to a component freed meanwhile gives null.
std::vector<Handle<Component>> ComponentHandles(const GameObject& o) {
    std::vector<Handle<Component>> out;
    out.reserve(o.Components().size());
    for (const auto& c : o.Components()) out.emplace_back(c.get());
    return out;
}

std::vector<Handle<GameObject>> ChildHandles(const GameObject& o) {
    std::vector<Handle<GameObject>> out;
    out.reserve(o.GetChildren().size());
    for (GameObject* c : o.GetChildren()) out.emplace_back(c);
    return out;
}

} // namespace

void Lifecycle::BeginBuild() { ++S().buildDepth; }

bool Lifecycle::Building() { return S().buildDepth > 0; }

void Lifecycle::EndBuild(const std::vector<GameObject*>& roots) {
    LifecycleState& s = S();
    ENGINE_ASSERT(s.buildDepth > 0, "EndBuild without BeginBuild");
    // Nested builds only count down. Their objects are already in s.built through NoteCreated, so
    // the outermost close finds them without the nested roots.
    if (--s.buildDepth > 0) return;
    std::vector<Handle<GameObject>> built;
    // Taken out of the shared state first: the hooks below may open builds of their own, and these
    // need an empty list.
    built.swap(s.built);
    // A root created during the build is now listed twice; the done set lets it through once.
    for (GameObject* r : roots) built.emplace_back(r);
    // Activate the top of every built subtree: an object whose parent is not itself part of the build.
    std::unordered_set<std::uint32_t> builtIds;
    for (auto& h : built)
        if (h) builtIds.insert(h.Id().index);
    std::unordered_set<std::uint32_t> done;
    for (auto& h : built) {
        GameObject* o = h.Get();
        if (!o || !done.insert(o->GetInstanceId().index).second) continue;
        GameObject* p = o->GetParent();
        // Its built parent will reach it. For a Panel built with a Button inside, only Panel
        // starts a Propagate, and Button wakes after Panel's components.
        if (p && builtIds.count(p->GetInstanceId().index)) continue;
        Propagate(*o, p ? p->GetActiveInHierarchy() : true);
    }
}

void Lifecycle::ComponentAdded(Component& c) {
    GameObject& o = *c.GetGameObject();
    // Nothing is lost by returning: Activate later picks up components that are not awake yet.
    if (Building() || !o.GetActiveInHierarchy()) return;
    Handle<Component> h(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        Call(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have destroyed the component, disabled it, or switched its object off and on
    // again, in which case OnEnable has already run.
    if (h && c.enabled_ && o.GetActiveInHierarchy() && !c.enabledCalled_) CallEnable(c);
}

void Lifecycle::ActivationChanged(GameObject& root) {
    // SetActive and SetParent during a build only record their values; EndBuild works out the
    // result from them.
    if (Building()) return;
    GameObject* p = root.GetParent();
    Propagate(root, p ? p->GetActiveInHierarchy() : true);
}

void Lifecycle::EnabledChanged(Component& c) {
    // Before Awake, or under an inactive object, only the enabled_ value matters; Activate reads
    // it later.
    if (!c.awoken_ || !c.GetGameObject()->GetActiveInHierarchy()) return;
    if (c.enabled_ && !c.enabledCalled_)
        CallEnable(c);
    else if (!c.enabled_ && c.enabledCalled_)
        CallDisable(c);
}

void Lifecycle::CallEnable(Component& c) {
    LifecycleState& s = S();
    c.enabledCalled_ = true;
    // The slot is the component's index in updateList, letting CallDisable clear the entry without
    // a search.
    c.updateSlot_ = s.updateList.size();
    s.updateList.push_back(&c);
    // A component switched off and on before its Start is queued twice; RunPendingStarts skips the
    // second entry because started_ is set by then.
    if (!c.started_) s.pendingStarts.emplace_back(&c);
    Call(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::CallDisable(Component& c) {
    LifecycleState& s = S();
    c.enabledCalled_ = false;
    if (c.updateSlot_ != NoSlot) {
        // The entry is nulled, not erased. Erasing would shift the slots of later components and
        // upset a RunUpdates walk in progress.
        s.updateList[c.updateSlot_] = nullptr;
        s.updateListHasHoles = true;
        c.updateSlot_ = NoSlot;
    }
    Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::Activate(GameObject& o) {
    for (auto& h : ComponentHandles(o)) {
        Component* c = h.Get();
        if (!c || !o.GetActiveInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Call(*c, "Awake", [&] { c->Awake(); });
        }
        // Look the handle up again, since Awake may have freed the component.
        c = h.Get();
        if (c && c->enabled_ && !c->enabledCalled_ && o.GetActiveInHierarchy()) CallEnable(*c);
    }
}

void Lifecycle::Deactivate(GameObject& o) {
    for (auto& h : ComponentHandles(o)) {
        Component* c = h.Get();
        if (!c) continue;
        // Routines stop even on a component that is disabled and gets no OnDisable.
        RoutineScheduler::StopAll(*c);
        if (c->enabledCalled_) CallDisable(*c);
    }
}

void Lifecycle::Propagate(GameObject& o, bool parentActive) {
    const bool now = o.GetActiveSelf() && parentActive;
    // No change here means none below, because the children's flags depend on this one; this also
    // ends repeated calls cheaply.
    if (now == o.GetActiveInHierarchy()) return;
    Handle<GameObject> self(&o);
    // Set before the hooks, which may ask whether their object is active.
    o.activeInHierarchy_ = now;
    if (now)
        Activate(o);
    else
        Deactivate(o);
    if (!self) return;
    for (auto& h : ChildHandles(o)) {
        GameObject* child = h.Get();
        // A hook may have moved the child elsewhere or toggled this object again, so both the
        // parent link and the flag are read afresh.
        if (child && child->GetParent() == &o) Propagate(*child, o.GetActiveInHierarchy());
    }
}

void Lifecycle::RunPendingStarts() {
    LifecycleState& s = S();
    // Starts may create components that need a Start of their own: the list grows while it is walked.
    for (std::size_t i = 0; i < s.pendingStarts.size(); ++i) {
        Component* c = s.pendingStarts[i].Get();
        if (!c || c->started_) continue;
        if (!c->IsActiveAndEnabled()) continue; // queued again at its next OnEnable
        // Only set when Start really runs. An entry skipped as inactive leaves it false, which is
        // what makes CallEnable queue the component again.
        c->started_ = true;
        Call(*c, "Start", [&] { c->Start(); });
    }
    s.pendingStarts.clear();
}

void Lifecycle::RunUpdates() {
    LifecycleState& s = S();
    const std::size_t n = s.updateList.size(); // components enabled during Update wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = s.updateList[i];
        // Null is a component disabled earlier, possibly in this same walk. One whose Start has
        // not run yet is passed over.
        if (!c || !c->started_ || !c->GetGameObject()->GetActiveInHierarchy()) continue;
        Call(*c, "Update", [&] { c->Update(); });
    }
    if (s.updateListHasHoles) {
        // Close the gaps only after the walk, keeping the order. [A, null, C] becomes [A, C], and
        // C's slot changes from 2 to 1.
        std::size_t w = 0;
        for (std::size_t r = 0; r < s.updateList.size(); ++r) {
            Component* c = s.updateList[r];
            if (!c) continue;
            c->updateSlot_ = w;
            s.updateList[w++] = c;
        }
        s.updateList.resize(w);
        s.updateListHasHoles = false;
    }
}

void Lifecycle::QueueDestroy(Object& object) {
    if (object.IsDestroyRequested()) return;
    object.MarkDestroyRequested();
    // The id is queued, not the pointer: an object freed with its parent before its turn resolves
    // to null and is skipped.
    S().destroyQueue.push_back(object.GetInstanceId());
}

namespace {

void CollectPreOrder(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (GameObject* c : o.GetChildren()) CollectPreOrder(*c, out);
}

} // namespace

// Handles are collected parents first, and each phase finishes for the whole tree before the next,
// so an OnDestroy hook can still reach the other objects of the tree.
void Lifecycle::DestroyNow(GameObject& root) {
    Handle<GameObject> rootHandle(&root);
    std::vector<GameObject*> tree;
    CollectPreOrder(root, tree);
    std::vector<Handle<GameObject>> handles(tree.begin(), tree.end());
    // First every OnDisable, then every OnDestroy, as the scene data's engine does.
    for (auto& h : handles) {
        GameObject* o = h.Get();
        if (!o) continue;
        for (auto& ch : ComponentHandles(*o)) {
            Component* c = ch.Get();
            if (!c) continue;
            RoutineScheduler::StopAll(*c);
            if (c->enabledCalled_) CallDisable(*c);
        }
    }
    for (auto& h : handles) {
        GameObject* o = h.Get();
        if (!o) continue;
        // With the flag off, a component added from an OnDestroy hook gets no Awake or OnEnable.
        o->activeInHierarchy_ = false;
        for (auto& ch : ComponentHandles(*o)) {
            Component* c = ch.Get();
            // destroyed_ keeps OnDestroy to one run per component; one that never had Awake gets
            // no OnDestroy at all.
            if (!c || c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    GameObject* r = rootHandle.Get();
    if (!r) return;
    Scene* scene = r->GetScene();
    if (GameObject* parent = r->GetParent()) {
        auto& siblings = parent->children_;
        std::erase(siblings, r);
        r->parent_ = nullptr;
    } else if (scene) {
        scene->RemoveRoot(r);
    }
    // Free children before parents; the hooks above may have added children, so collect again.
    tree.clear();
    CollectPreOrder(*r, tree);
    // Reversed pre-order puts children first: P with children A and C, and B under A, is freed as
    // C, B, A, P.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        // These pointers lead to children freed just before.
        o->children_.clear();
        if (o->GetScene()) o->GetScene()->Release(o).reset();
    }
}

void Lifecycle::ProcessDestroyQueue() {
    LifecycleState& s = S();
    // Runs until empty, so objects queued by the hooks of this pass are destroyed in the same
    // pass.
    while (!s.destroyQueue.empty()) {
        const ObjectId id = s.destroyQueue.front();
        s.destroyQueue.pop_front();
        Object* obj = Object::Resolve(id);
        if (!obj) continue;
        if (auto* go = dynamic_cast<GameObject*>(obj)) {
            DestroyNow(*go);
            continue;
        }
        // Whatever is not a GameObject is taken to be a Component, so QueueDestroy must be given
        // nothing else.
        auto* c = static_cast<Component*>(obj);
        Handle<Component> h(c);
        RoutineScheduler::StopAll(*c);
        if (c->enabledCalled_) CallDisable(*c);
        if (!h) continue;
        if (!c->destroyed_) {
            c->destroyed_ = true;
            if (c->awoken_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
        if (!h) continue;
        GameObject* owner = c->GetGameObject();
        auto& list = owner->components_;
        for (auto it = list.begin(); it != list.end(); ++it) {
            // Found by address, since hooks may have shifted the list. Erasing the owning pointer
            // frees the component.
            if (it->get() == c) {
                list.erase(it);
                break;
            }
        }
    }
}

void Lifecycle::BroadcastPause(bool paused) {
    for (Scene* scene : SceneManager::LoadedScenes()) {
        std::vector<Handle<Component>> all;
        for (GameObject* root : scene->GetRootGameObjects()) {
            std::vector<GameObject*> tree;
            CollectPreOrder(*root, tree);
            // Disabled components and those on inactive objects are told too; having had Awake is
            // enough. The scene's handles are complete before its first hook runs.
            for (GameObject* o : tree)
                for (const auto& c : o->Components())
                    if (c->awoken_ && !c->destroyed_) all.emplace_back(c.get());
        }
        for (auto& h : all)
            if (Component* c = h.Get()) Call(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Lifecycle::BroadcastQuit() {
    for (Scene* scene : SceneManager::LoadedScenes()) {
        std::vector<Handle<Component>> all;
        for (GameObject* root : scene->GetRootGameObjects()) {
            std::vector<GameObject*> tree;
            CollectPreOrder(*root, tree);
            for (GameObject* o : tree)
                for (const auto& c : o->Components())
                    if (c->awoken_ && !c->destroyed_) all.emplace_back(c.get());
        }
        for (auto& h : all)
            if (Component* c = h.Get()) Call(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

// updateList is left as it is, because enabled components hold slots that index into it.
void Lifecycle::Reset() {
    LifecycleState& s = S();
    s.pendingStarts.clear();
    s.destroyQueue.clear();
    s.built.clear();
    s.buildDepth = 0;
}

void Lifecycle::NoteCreated(GameObject& o) {
    if (Lifecycle::Building()) S().built.emplace_back(&o);
}

} // namespace Engine

/*
 * Holds the scene builders, the active and persistent scenes, and at most one queued load in a
 * single registry. LoadScene only records a name; ProcessPendingLoad later passes it to
 * LoadSceneImmediate, which tears down the old scene, builds the new one and calls the listeners.
 * Each Scene owns its objects through an index stored in the object, while its roots are plain
 * pointers into the same set. Teardown goes through Lifecycle first and frees what is left
 * afterwards.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace Engine {
namespace {

struct SceneRegistry {
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::string pendingLoad;
    bool hasPending = false;
    int nextListener = 1;
    std::map<int, std::function<void(Scene&)>> listeners;
};

SceneRegistry& R() {
    static SceneRegistry registry;
    return registry;
}

} // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { DestroyAllNow(); }

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    // The index is the size before the push, which is the position the object is about to take;
    // Release depends on it.
    object->sceneIndex_ = objects_.size();
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    const std::size_t i = object->sceneIndex_;
    // An index that is out of range or holds another object means this scene does not own the
    // object, so nothing is changed.
    if (i >= objects_.size() || objects_[i].get() != object) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[i]);
    // The last object fills the gap and gets its new index, which avoids shifting the rest:
    // releasing B from A, B, C, D leaves A, D, C. The last object itself needs no move.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    return out;
}

void Scene::AddRoot(GameObject* object) { roots_.push_back(object); }

void Scene::RemoveRoot(GameObject* object) { std::erase(roots_, object); }

void Scene::DestroyAllNow() {
    // Hooks may create objects while the scene goes; a bounded number of passes collects them too.
    for (int pass = 0; pass < 8 && !roots_.empty(); ++pass) {
        // Handles rather than pointers, because destroying one root can run hooks that destroy
        // another; that one then resolves to null and is skipped.
        std::vector<Handle<GameObject>> roots(roots_.begin(), roots_.end());
        for (auto& h : roots)
            if (GameObject* o = h.Get()) Lifecycle::DestroyNow(*o);
    }
    // Tasks are cancelled after the destroy passes, so those started by hooks during teardown are
    // included. The clears below free whatever the eighth pass still left.
    tasks_.CancelAll();
    roots_.clear();
    objects_.clear();
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    R().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) { return R().builders.find(name) != R().builders.end(); }

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> names;
    for (auto& [name, builder] : R().builders) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("unknown scene: " + std::string(name));
        return;
    }
    // An unknown name returns above, so it leaves an earlier queued load in place.
    R().pendingLoad = std::string(name);
    R().hasPending = true;
}

bool SceneManager::HasPendingLoad() { return R().hasPending; }

void SceneManager::ProcessPendingLoad() {
    SceneRegistry& r = R();
    if (!r.hasPending) return;
    // Cleared before loading so that a LoadScene call made by the builder or a listener stays
    // queued for the next frame.
    r.hasPending = false;
    const std::string name = std::move(r.pendingLoad);
    LoadSceneImmediate(name);
}

bool SceneManager::LoadSceneImmediate(std::string_view name) {
    SceneRegistry& r = R();
    auto it = r.builders.find(name);
    if (it == r.builders.end()) {
        Log::Error("unknown scene: " + std::string(name));
        return false;
    }
    if (r.active) {
        // Moving the scene out first makes GetActiveScene return null while the old scene's hooks
        // run.
        std::unique_ptr<Scene> old = std::move(r.active);
        old->DestroyAllNow();
    }
    r.active = std::make_unique<Scene>(it->first);
    Scene& scene = *r.active;
    {
        // Makes the new scene's scope current during the build, so tasks started there belong to
        // this scene.
        TaskScope::Use use(scene.Tasks());
        Lifecycle::BeginBuild();
        try {
            it->second(scene);
        } catch (const std::exception& e) {
            // A failed build is logged and not rethrown: EndBuild still pairs with BeginBuild, the
            // partly built scene stays active, listeners run and the result is true.
            Log::Error("scene " + scene.GetName() + " failed to build: " + e.what());
        }
        Lifecycle::EndBuild(scene.GetRootGameObjects());
    }
    // Iterates over a copy, since a listener may add or remove listeners, which could invalidate
    // the iteration.
    auto listeners = r.listeners;
    for (auto& [id, listener] : listeners) listener(scene);
    return true;
}

Scene* SceneManager::GetActiveScene() { return R().active.get(); }

Scene& SceneManager::Persistent() {
    SceneRegistry& r = R();
    if (!r.persistent) {
        // Created on first use, so LoadedScenes omits it until something has asked for it.
        r.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        r.persistent->persistent_ = true;
    }
    return *r.persistent;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    if (R().active) out.push_back(R().active.get());
    if (R().persistent) out.push_back(R().persistent.get());
    return out;
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
    const int id = R().nextListener++;
    R().listeners.emplace(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) { R().listeners.erase(id); }

void SceneManager::Shutdown() {
    SceneRegistry& r = R();
    // Dropped first so a load queued earlier cannot run after shutdown. The active scene goes
    // before the persistent one, whose objects therefore still exist during the active scene's
    // hooks.
    r.hasPending = false;
    if (r.active) {
        std::unique_ptr<Scene> old = std::move(r.active);
        old->DestroyAllNow();
    }
    if (r.persistent) {
        std::unique_ptr<Scene> old = std::move(r.persistent);
        old->DestroyAllNow();
    }
    // Comes last because destroying the scenes above still goes through Lifecycle. Builders and
    // listeners stay registered.
    Lifecycle::Reset();
}

} // namespace Engine

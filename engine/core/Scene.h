#pragma once
// Scenes own their objects. One scene is active at a time; a second, persistent scene holds the objects marked
// DontDestroyOnLoad. Loading a scene by name (from the builders registered at start-up) replaces the active
// scene: the old scene's objects are disabled and destroyed, its tasks cancelled, then the new scene is built,
// its objects get Awake and OnEnable, and the scene-loaded listeners run. Start follows before its first frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/TaskScope.h"

namespace Engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene(); // destroys every object immediately (no deferral at teardown)
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size(); }
    TaskScope& Tasks() { return tasks_; }
    bool IsPersistent() const { return persistent_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Lifecycle;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);
    void DestroyAllNow();

    std::string name_;
    bool persistent_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_; // every object of the scene, in creation order
    std::vector<GameObject*> roots_;
    TaskScope tasks_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    static std::vector<std::string> SceneNames();

    // Queues the load; it happens at the end of the current frame (a later request replaces an earlier one).
    // An unknown name is an error on the log and changes nothing.
    static void LoadScene(std::string_view name);
    // Loads now (start-up and tests; never from inside a component's hook).
    static bool LoadSceneImmediate(std::string_view name);
    static bool HasPendingLoad();
    static void ProcessPendingLoad(); // called by the frame loop

    static Scene* GetActiveScene();
    static Scene& Persistent();
    static std::vector<Scene*> LoadedScenes(); // active first, persistent last

    static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
    static void RemoveSceneLoadedListener(int id);

    // Destroys every scene, the persistent one included (end of the process, tests).
    static void Shutdown();
};

} // namespace Engine

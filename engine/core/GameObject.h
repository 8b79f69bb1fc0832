#pragma once
// A scene object: name, tag, activation, a Transform, a parent and children, and components.
// Objects belong to a scene, which owns them; they are created with Create() (or by Instantiate/a scene build)
// and end with Destroy(), which takes effect at the end of the frame for the object and all its children.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object in the parent's scene (or the active scene when parent is null).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; children go with it. Null is ignored.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Moves a root object (with its children) into the persistent scene that survives scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // The first active object with this name, or at this hierarchy path ("Canvas/Footer/ShopButton"),
    // in the loaded scenes (the persistent scene last). Null when none.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Like Find, inactive objects included (tests, the runner's click).
    static GameObject* FindIncludingInactive(std::string_view nameOrPath);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool GetActiveSelf() const { return activeSelf_; }
    bool GetActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    GameObject* GetParent() const { return parent_; }
    // Reparenting keeps the world pose unless worldPositionStays is false. Making an object a child of itself or
    // of its own descendant is an assertion.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& GetChildren() const { return children_; }
    GameObject* FindChild(std::string_view path) const; // "A/B" below this object, inactive included
    std::string GetPath() const;                        // "Root/Child/This"
    Scene* GetScene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    // Destroyed components are skipped only once they are gone (end of frame), as in the scene data's engine.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend class Component;

    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set when the object joins its scene
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    std::size_t sceneIndex_ = 0; // position in the scene's object list
};

// A prefab is a builder: it creates an object tree under 'parent' and returns its root. Instantiate runs it with
// the lifecycle held back, so that Awake and OnEnable see the finished tree (as a copy of a template would).
using Prefab = std::function<GameObject*(GameObject* parent)>;
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

} // namespace Engine

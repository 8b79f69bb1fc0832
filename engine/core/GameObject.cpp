/*
 * Keeps the scene object tree: it creates objects, moves them between parents and scenes, finds
 * them by name, path or tag, and instantiates prefabs. The scene holds the owning pointer while
 * parent_ and children_ are plain links, so a move to another scene must hand over each object of
 * the subtree. A change to the tree or to activation is made first and then reported to Lifecycle,
 * which works out what is active and runs the component hooks. Destruction is likewise only queued
 * there.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {

// Empty segments are dropped, so "/A//B/" gives A and B, and "/" gives no parts. The parts are
// views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

GameObject* FindByName(GameObject& o, std::string_view name, bool includeInactive) {
    // An object below an inactive one is inactive in the hierarchy too, so the whole branch can be
    // cut here.
    if (!includeInactive && !o.GetActiveInHierarchy()) return nullptr;
    if (o.GetName() == name) return &o;
    for (GameObject* c : o.GetChildren())
        if (GameObject* f = FindByName(*c, name, includeInactive)) return f;
    return nullptr;
}

GameObject* FindInScenes(std::string_view nameOrPath, bool includeInactive) {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    const auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            // A plain name is searched at any depth, but a path starts at a root: "/Shop" counts
            // as a path and matches only a root named Shop.
            if (!isPath) {
                if (GameObject* f = FindByName(*root, nameOrPath, includeInactive)) return f;
                continue;
            }
            if (root->GetName() != parts[0]) continue;
            GameObject* cur = root;
            for (std::size_t i = 1; cur && i < parts.size(); ++i) {
                GameObject* next = nullptr;
                // Among children of the same name the first one decides; the walk does not back up
                // to try the next, though the outer loop still goes on to other roots.
                for (GameObject* c : cur->GetChildren())
                    if (c->GetName() == parts[i]) {
                        next = c;
                        break;
                    }
                cur = next;
            }
            // Checking the last object is enough, since its flag already takes its ancestors into
            // account.
            if (cur && (includeInactive || cur->GetActiveInHierarchy())) return cur;
        }
    }
    return nullptr;
}

void CollectWithTag(GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o.GetActiveInHierarchy()) return;
    if (o.CompareTag(tag)) out.push_back(&o);
    for (GameObject* c : o.GetChildren()) CollectWithTag(*c, tag, out);
}

} // namespace

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}

GameObject::~GameObject() {
    // Components go first, in reverse order of addition; their OnDestroy already ran.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Scene* scene = parent ? parent->scene_ : SceneManager::GetActiveScene();
    if (!scene) scene = &SceneManager::Persistent();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene));
    GameObject* o = owned.get();
    scene->Adopt(std::move(owned));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        scene->AddRoot(o);
    }
    Lifecycle::NoteCreated(*o);
    // There are no components yet, so the flag can be set without hooks. During a build it stays
    // false, so that the Propagate call in EndBuild sees a change and wakes the components.
    if (!Lifecycle::Building()) o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return o;
}

void GameObject::Destroy(GameObject* object) {
    if (object) Lifecycle::QueueDestroy(*object);
}

void GameObject::Destroy(Component* component) {
    if (component) Lifecycle::QueueDestroy(*component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Climb to the root first: called on a child, this moves the whole tree the child belongs to.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    Scene& persistent = SceneManager::Persistent();
    if (root->scene_ == &persistent) return;
    Scene* from = root->scene_;
    from->RemoveRoot(root);
    std::vector<GameObject*> tree{root};
    // The list grows while it is walked, so it is indexed; push_back may reallocate and would
    // invalidate iterators.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (GameObject* c : tree[i]->children_) tree.push_back(c);
    for (GameObject* o : tree) {
        persistent.Adopt(from->Release(o));
        o->scene_ = &persistent;
    }
    persistent.AddRoot(root);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return FindInScenes(nameOrPath, false); }
GameObject* GameObject::FindIncludingInactive(std::string_view nameOrPath) { return FindInScenes(nameOrPath, true); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) CollectWithTag(*root, tag, out);
    return out;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Lifecycle::ActivationChanged(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walk up from the new parent. Meeting this object means the link would close a loop, and the
    // upward and downward walks in this code would then not end.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            ENGINE_ASSERT(false, "an object cannot become a child of itself or of its own descendant");
            return;
        }
    }
    // The world pose depends on the old parent chain, so it is read before any link changes.
    const Vector3 worldPos = transform_.GetPosition();
    const Quaternion worldRot = transform_.GetRotation();
    const Vector3 worldScale = transform_.GetLossyScale();

    if (parent_)
        std::erase(parent_->children_, this);
    else if (scene_)
        scene_->RemoveRoot(this);

    // Detaching to no parent keeps the object in its current scene, where it becomes a root.
    Scene* target = parent ? parent->scene_ : scene_;
    if (target != scene_) {
        std::vector<GameObject*> tree{this};
        for (std::size_t i = 0; i < tree.size(); ++i)
            for (GameObject* c : tree[i]->children_) tree.push_back(c);
        for (GameObject* o : tree) {
            target->Adopt(scene_->Release(o));
            o->scene_ = target;
        }
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        scene_->AddRoot(this);

    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        // Local scale is the old world scale divided by the new parent's, per axis: world 6 under
        // a parent of 2 gives local 3. An axis where the parent's scale is zero keeps the world
        // value instead of dividing by zero.
        const Vector3 ps = parent ? parent->transform_.GetLossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    transform_.Touch();
    // Reported last, so that hooks already see the new parent, scene and pose.
    Lifecycle::ActivationChanged(*this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    for (std::string_view part : SplitPath(path)) {
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    // A path without parts never leaves this object and counts as not found.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

std::string GameObject::GetPath() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner must be set before ComponentAdded, which reads it to decide whether Awake and
    // OnEnable run now.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Lifecycle::ComponentAdded(*c);
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    Lifecycle::BeginBuild();
    GameObject* root = nullptr;
    try {
        root = prefab(parent);
    } catch (...) {
        // Close the build on failure too; otherwise the depth would stay above zero and hooks
        // would be held back from then on.
        Lifecycle::EndBuild({});
        throw;
    }
    // Covers a prefab that ignored its parent argument. Passing false keeps the local values the
    // prefab set, and the build is still open, so no hooks run yet.
    if (root && parent && root->GetParent() != parent) root->SetParent(parent, false);
    Lifecycle::EndBuild(root ? std::vector<GameObject*>{root} : std::vector<GameObject*>{});
    return root;
}

} // namespace Engine

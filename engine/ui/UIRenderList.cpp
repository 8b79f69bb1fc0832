#include "engine/ui/UIRenderList.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// What a component is, for the walk, by its dynamic type. dynamic_cast on every component of every object was
// most of the walk's cost; the answer depends only on the type, so it is worked out once per type.
enum Kind : std::uint8_t { IsGraphic = 1, IsMask = 2, IsGroup = 4, IsCanvas = 8 };

std::uint8_t KindOf(Component* c) {
    struct Entry {
        const std::type_info* type;
        std::uint8_t kind;
    };
    static std::vector<Entry> cache;
    const std::type_info& type = typeid(*c);
    // By address: one type has one type_info in a statically linked program (a second copy would only get an
    // entry of its own, with the same answer).
    for (const Entry& e : cache)
        if (e.type == &type) return e.kind;
    std::uint8_t kind = 0;
    if (dynamic_cast<Graphic*>(c)) kind |= IsGraphic;
    if (dynamic_cast<Mask*>(c)) kind |= IsMask;
    if (dynamic_cast<CanvasGroup*>(c)) kind |= IsGroup;
    if (dynamic_cast<Canvas*>(c)) kind |= IsCanvas;
    cache.push_back({&type, kind});
    return kind;
}

bool HasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.GetParent(); p; p = p->GetParent())
        for (const auto& c : p->Components())
            if (KindOf(c.get()) & IsCanvas) return true; // enabled or not: a disabled one hides its tree
    return false;
}

// Where an object stands in draw order among the loaded scenes: scene (active first), then the sibling
// index at every level from its root down.
std::vector<int> HierarchyKey(const GameObject& o) {
    std::vector<int> key;
    const GameObject* root = &o;
    for (; root->GetParent(); root = root->GetParent()) key.push_back(root->GetTransform().GetSiblingIndex());
    const Scene* scene = o.GetScene();
    if (scene) {
        const auto& roots = scene->GetRootGameObjects();
        key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), root) - roots.begin()));
    }
    const auto scenes = SceneManager::LoadedScenes();
    const auto at = std::find(scenes.begin(), scenes.end(), scene);
    key.push_back(static_cast<int>(at - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

struct Walk {
    const Canvas* canvas;
    CanvasMapping mapping;
    std::vector<UIRenderItem>* out;

    void Visit(GameObject& o, const RectTransform::Frame& parentFrame, CanvasGroup::Effect inherited, Rect clip,
               bool isRoot) {
        if (!o.GetActiveInHierarchy()) return;
        RectTransform::Frame frame = parentFrame;
        std::uint8_t kinds = 0;
        for (const auto& c : o.Components()) {
            const std::uint8_t k = KindOf(c.get());
            kinds |= k;
            if (const Component& component = *c; !isRoot && typeid(component) == typeid(RectTransform)) {
                const Vector3 s = o.GetTransform().GetLocalScale();
                frame = parentFrame.Child(static_cast<const RectTransform&>(*c), {s.x, s.y});
            }
        }
        const CanvasGroup::Effect effect = (kinds & IsGroup) ? CanvasGroup::Combine(inherited, o) : inherited;
        const Rect screenRect = mapping.ToScreen(frame.CanvasRect());
        bool masks = false;
        if (kinds & (IsGraphic | IsMask))
            for (const auto& c : o.Components()) {
                const std::uint8_t k = KindOf(c.get());
                if ((k & IsGraphic) && c->GetEnabled())
                    out->push_back({static_cast<Graphic*>(c.get()), canvas, screenRect, clip, effect.alpha,
                                    effect.blocksRaycasts, mapping.scaleFactor});
                if ((k & IsMask) && c->GetEnabled()) masks = true;
            }
        const Rect childClip = masks ? clip.Intersect(screenRect) : clip;
        for (GameObject* child : o.GetChildren()) Visit(*child, frame, effect, childClip, false);
    }
};

} // namespace

Color UIRenderItem::DrawColor() const {
    Color c = graphic ? graphic->color : Color::White();
    c.a *= alpha;
    return c;
}

std::vector<UIRenderItem> UIRenderList::Build() {
    struct Root {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Root> roots;
    for (Canvas* c : Canvas::EnabledCanvases())
        if (c->IsActiveAndEnabled() && !HasCanvasAbove(*c->GetGameObject()))
            roots.push_back({c, HierarchyKey(*c->GetGameObject())});
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> canvases;
    for (const Root& r : roots) canvases.push_back(r.canvas);
    std::vector<UIRenderItem> items;
    items.reserve(lastSize_);
    for (const Canvas* canvas : canvases) {
        Walk walk{canvas, canvas->Mapping(), &items};
        GameObject& top = *canvas->GetGameObject();
        // Groups above the canvas object still apply to it.
        CanvasGroup::Effect above;
        if (GameObject* parent = top.GetParent()) above = CanvasGroup::EffectOn(*parent);
        walk.Visit(top, RectTransform::Frame::ForCanvas(walk.mapping.size), above, walk.mapping.pixelRect, true);
    }
    lastSize_ = items.size();
    return items;
}

const UIRenderItem* UIRenderList::Raycast(const std::vector<UIRenderItem>& items, Vector2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (!it->screenRect.Contains(p) || !it->clip.Contains(p)) continue;
        if (!it->graphic->IsRaycastLocationValid(p)) continue;
        return &*it;
    }
    return nullptr;
}

} // namespace Engine

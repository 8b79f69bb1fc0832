#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderList.h"

namespace Engine {
namespace {

constexpr int EventSystemOrder = -900; // after Input's step

template <class I>
bool HasHandler(const GameObject& o) {
    for (const auto& c : o.Components())
        if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// The hit object or its nearest ancestor with an active handler of the kind.
template <class I>
GameObject* FindHandler(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->GetParent())
        if (HasHandler<I>(*o)) return o;
    return nullptr;
}

// Calls every active handler of the kind on the object. The list is copied first: a handler may add components,
// and components are only freed at the end of the frame, so the copied pointers stay valid.
template <class I, class F>
void Send(GameObject* o, F&& f) {
    if (!o) return;
    std::vector<Component*> components;
    for (const auto& c : o->Components()) components.push_back(c.get());
    for (Component* c : components)
        if (auto* h = dynamic_cast<I*>(c); h && c->IsActiveAndEnabled()) f(*h);
}

GameObject* HitAt(const std::vector<UIRenderItem>& items, Vector2 p) {
    const UIRenderItem* item = UIRenderList::Raycast(items, p);
    return item ? item->graphic->GetGameObject() : nullptr;
}

Vector2 PointerNow() {
    const Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

} // namespace

EventSystem& EventSystem::current() {
    static EventSystem system;
    return system;
}

void EventSystem::Install() {
    Input::Install();
    EventSystem& es = current();
    if (es.installed_) return;
    Runtime::AddSystem(&es, EventSystemOrder);
    es.installed_ = true;
}

void EventSystem::Uninstall() {
    EventSystem& es = current();
    if (!es.installed_) return;
    Runtime::RemoveSystem(&es);
    es.installed_ = false;
}

GameObject* EventSystem::RaycastAt(Vector2 screenPoint) { return HitAt(UIRenderList::Build(), screenPoint); }

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = selected_.Get();
    if (previous == object) return;
    selected_ = object;
    Send<ISelectHandler>(previous, [](ISelectHandler& h) { h.OnDeselect(); });
    // A deselect handler may itself select something; the latest request wins.
    if (selected_.Get() == object) Send<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

std::optional<Vector2> EventSystem::ScreenCenterOf(const GameObject& object) {
    if (!object.GetActiveInHierarchy()) return std::nullopt;
    for (const GameObject* o = &object; o; o = o->GetParent())
        if (const auto* rt = o->GetComponent<RectTransform>()) return rt->GetScreenRect().center();
    return std::nullopt;
}

std::optional<Vector2> EventSystem::LocateClick(std::string_view path) {
    const GameObject* object = GameObject::Find(path);
    if (!object) return std::nullopt;
    return ScreenCenterOf(*object);
}

bool EventSystem::FeedClick(const GameObject& object) {
    const std::optional<Vector2> at = ScreenCenterOf(object);
    if (!at) return false;
    Input::FeedPointerDown(at->x, at->y);
    Input::FeedPointerUp(at->x, at->y);
    return true;
}

void EventSystem::Reset() {
    hovered_ = nullptr;
    selected_ = nullptr;
    pointerPress_ = pointerClick_ = pointerDrag_ = nullptr;
    pressing_ = eligibleForClick_ = dragging_ = false;
}

void EventSystem::Process() {
    const std::vector<UIRenderItem> items = UIRenderList::Build();
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);

    // Released and pressed again within the frame: the release belongs to the earlier press.
    if (up && held) Release(HitAt(items, Input::ReleasePosition()), Input::ReleasePosition());
    if (down) Press(HitAt(items, Input::PressPosition()), Input::PressPosition());
    if (held && pressing_ && !down) Drag(PointerNow());
    if (up && !held) Release(HitAt(items, Input::ReleasePosition()), Input::ReleasePosition());

    hovered_ = HitAt(items, PointerNow());
    DeliverText();
}

void EventSystem::Press(GameObject* hit, Vector2 position) {
    // Pressing anywhere but on the selected element ends its selection (an input field ends its editing).
    if (FindHandler<ISelectHandler>(hit) != selected_.Get()) SetSelectedGameObject(nullptr);

    pressing_ = true;
    eligibleForClick_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = position;
    const PointerEventData data{position, position, {}};

    GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
    pointerClick_ = clickTarget;
    pointerPress_ = downTarget ? downTarget : clickTarget;
    pointerDrag_ = FindHandler<IDragHandler>(hit);
    Send<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    Send<IDragHandler>(pointerDrag_.Get(), [&](IDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(Vector2 position) {
    GameObject* dragTarget = pointerDrag_.Get();
    if (!dragTarget) return;
    const PointerEventData data{position, pressPosition_, position - lastPosition_};
    if (!dragging_) {
        if (Vector2::Distance(position, pressPosition_) < pixelDragThreshold) return;
        dragging_ = true;
        Send<IDragHandler>(dragTarget, [&](IDragHandler& h) { h.OnBeginDrag(data); });
        // The drag takes the pointer over from the element that was pressed inside the dragged one.
        if (GameObject* pressed = pointerPress_.Get(); pressed != dragTarget) {
            Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            pointerPress_ = nullptr;
            eligibleForClick_ = false;
        }
    }
    if (data.delta != Vector2{}) Send<IDragHandler>(dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
    lastPosition_ = position;
}

void EventSystem::Release(GameObject* hit, Vector2 position) {
    if (!pressing_) return;
    const PointerEventData data{position, pressPosition_, position - lastPosition_};
    if (GameObject* pressed = pointerPress_.Get())
        Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickTarget = pointerClick_.Get();
    if (eligibleForClick_ && clickTarget && FindHandler<IPointerClickHandler>(hit) == clickTarget)
        Send<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (dragging_) Send<IDragHandler>(pointerDrag_.Get(), [&](IDragHandler& h) { h.OnEndDrag(data); });
    pointerPress_ = pointerClick_ = pointerDrag_ = nullptr;
    pressing_ = eligibleForClick_ = dragging_ = false;
}

void EventSystem::DeliverText() {
    const auto& events = Input::TextEvents();
    if (events.empty()) return;
    // Copied: a handler that ends editing may change the selection, and the rest of the frame's keys then go
    // nowhere rather than to a different element.
    const std::vector<TextInputEvent> copy = events;
    GameObject* target = selected_.Get();
    for (const TextInputEvent& e : copy) {
        if (!target || selected_.Get() != target) return;
        Send<ISelectHandler>(target, [&](ISelectHandler& h) {
            if (e.key == KeyCode::None)
                h.OnTextInput(e.text);
            else
                h.OnKey(e.key);
        });
    }
}

} // namespace Engine

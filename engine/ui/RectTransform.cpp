/*
 * Computes element rectangles on demand by placing one frame inside another, from the outermost
 * canvas down to the element. A frame holds the pivot in canvas units, the accumulated scale and
 * the rectangle around the pivot. The canvas mapping then turns canvas units into screen pixels.
 * Nothing is cached, so each query walks the ancestors again.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {
namespace {

Vector2 ScaleOf(const GameObject& o) {
    const Vector3 s = o.GetTransform().GetLocalScale();
    return {s.x, s.y};
}

} // namespace

RectTransform::Frame RectTransform::Frame::ForCanvas(Vector2 size) {
    // The pivot is the centre: an 800 x 600 canvas gets origin (400, 300) and a local rectangle
    // starting at (-400, -300).
    return {{size.x * 0.5f, size.y * 0.5f}, {1, 1}, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

RectTransform::Frame RectTransform::Frame::Child(const RectTransform& c, Vector2 childScale) const {
    const Vector2 span{c.anchorMax.x - c.anchorMin.x, c.anchorMax.y - c.anchorMin.y};
    const Vector2 size{local.width * span.x + c.sizeDelta.x, local.height * span.y + c.sizeDelta.y};
    // In that 800 x 600 frame, anchors and pivot of 0.5 give the reference (0, 0), which maps to
    // canvas point (400, 300). Anchors 0 and 1 with a sizeDelta of -20 give a width of 780.
    const Vector2 reference{local.x + local.width * (c.anchorMin.x + span.x * c.pivot.x),
                            local.y + local.height * (c.anchorMin.y + span.y * c.pivot.y)};
    Frame out;
    // Uses the parent's scale only, so the child's own scale does not move its pivot.
    out.origin = ToCanvas(reference + c.anchoredPosition);
    out.scale = {scale.x * childScale.x, scale.y * childScale.y};
    out.local = {-c.pivot.x * size.x, -c.pivot.y * size.y, size.x, size.y};
    return out;
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = GetGameObject(); o; o = o->GetParent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

CanvasMapping RectTransform::GetMapping() const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->Mapping() : CanvasMapping::Screen();
}

RectTransform::Frame RectTransform::GetFrame() const {
    const Canvas* canvas = GetCanvas();
    const GameObject* top = canvas ? canvas->GetGameObject() : nullptr;
    std::vector<const GameObject*> chain; // this object up to (not including) the canvas object
    for (const GameObject* o = GetGameObject(); o && o != top; o = o->GetParent()) chain.push_back(o);
    const Vector2 size = canvas ? canvas->Size() : CanvasMapping::Screen().size;
    Frame frame = Frame::ForCanvas(size);
    // The canvas object covers the whole canvas whatever its own anchors and size say.
    if (canvas && top == GetGameObject()) return frame;
    // The chain was gathered from the bottom up, so it is read backwards to place parents first.
    // Objects without a RectTransform are skipped, along with their scale.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const auto* rt = (*it)->GetComponent<RectTransform>()) frame = frame.Child(*rt, ScaleOf(**it));
    return frame;
}

Rect RectTransform::GetRect() const { return GetFrame().local; }
Rect RectTransform::GetCanvasRect() const { return GetFrame().CanvasRect(); }
Rect RectTransform::GetScreenRect() const { return GetMapping().ToScreen(GetCanvasRect()); }

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 current = GetOffsetMin();
    const Vector2 d{value.x - current.x, value.y - current.y};
    // With pivot 0.5, size 100 and position 0, moving the minimum from -50 to -30 gives size 80
    // and position 10; the maximum stays at 50.
    sizeDelta = sizeDelta - d;
    anchoredPosition = anchoredPosition + Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 current = GetOffsetMax();
    const Vector2 d{value.x - current.x, value.y - current.y};
    sizeDelta = sizeDelta + d;
    anchoredPosition = anchoredPosition + Vector2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::SetFillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    return rect.GetScreenRect().Contains(screenPoint);
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2* local) {
    const Frame frame = rect.GetFrame();
    // FromCanvas returns 0 on a zero-scale axis, which would look like a real point, so this fails
    // and leaves *local untouched.
    if (frame.scale.x == 0 || frame.scale.y == 0) return false;
    const Vector2 p = frame.FromCanvas(rect.GetMapping().FromScreen(screenPoint));
    if (local) *local = p;
    return true;
}

} // namespace Engine

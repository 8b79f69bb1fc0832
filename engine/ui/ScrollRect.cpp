/*
 * Turns drag events and per-frame updates into movement of the content rectangle. Every operation
 * first takes fresh bounds in canvas units from GetBounds, and a move goes through MoveContentBy,
 * which converts it to the content's anchored units and notifies listeners. During a drag OnDrag
 * does the moving while Update only samples the velocity; after OnEndDrag, Update takes over with
 * spring-back, clamping or inertia. Offset supplies the edge correction to both paths, so they
 * agree on where the content may rest.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Resistance of an elastic pull: the further past the edge, the less it follows the finger.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    // The result stays below viewSize however long the pull: with a view of 100, a pull of 100
    // gives about 35 and one of 1000 about 85.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

} // namespace

bool ScrollRect::GetBounds(Bounds& out) const {
    const RectTransform* c = content.Get();
    if (!c) return false;
    const RectTransform* v = viewport.Get();
    if (!v) v = GetGameObject()->GetComponent<RectTransform>();
    if (!v) return false;
    out.view = v->GetCanvasRect();
    out.content = c->GetCanvasRect();
    const RectTransform::Frame frame = c->GetFrame();
    const Vector3 own = c->GetTransform().GetLocalScale();
    // The frame's scale includes the content's own, but anchoredPosition is in the parent's units,
    // so the own scale is divided out. A zero own scale falls back to 1 to avoid dividing by zero.
    out.parentScale = {own.x != 0 ? frame.scale.x / own.x : 1, own.y != 0 ? frame.scale.y / own.y : 1};
    out.scaleFactor = c->GetMapping().scaleFactor;
    return true;
}

Vector2 ScrollRect::Offset(const Bounds& b, Vector2 delta) const {
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float cMin = Axis(b.content.min(), axis) + Axis(delta, axis);
        float cMax = Axis(b.content.max(), axis) + Axis(delta, axis);
        const float vMin = Axis(b.view.min(), axis), vMax = Axis(b.view.max(), axis);
        // Content smaller than the view is held at its end nearest the top / left start.
        const float shortBy = (vMax - vMin) - (cMax - cMin);
        // Pads the short content to the view's size on its far side, so the tests below align the
        // other end. Vertically, with a view of 0..100 and content of 20..60, cMin becomes -40 and
        // the offset is 40, which puts the top at 100.
        if (shortBy > 0) {
            if (axis == 1)
                cMin -= shortBy;
            else
                cMax += shortBy;
        }
        if (cMin > vMin)
            SetAxis(offset, axis, vMin - cMin);
        else if (cMax < vMax)
            SetAxis(offset, axis, vMax - cMax);
    }
    return offset;
}

void ScrollRect::MoveContentBy(Vector2 canvasDelta, const Bounds& b) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) canvasDelta.x = 0;
    if (!vertical) canvasDelta.y = 0;
    // Update calls this every frame, even at rest; leaving here keeps onValueChanged silent when
    // nothing moves.
    if (canvasDelta == Vector2{}) return;
    c->anchoredPosition = c->anchoredPosition + Vector2{b.parentScale.x != 0 ? canvasDelta.x / b.parentScale.x : 0,
                                                        b.parentScale.y != 0 ? canvasDelta.y / b.parentScale.y : 0};
    onValueChanged.Invoke({GetHorizontalNormalizedPosition(), GetVerticalNormalizedPosition()});
}

// Clears the velocity, so a glide still running stops and the next drag's smoothing starts from
// zero.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    Bounds b;
    if (!GetBounds(b)) return;
    dragging_ = true;
    // Screen y grows downwards, canvas y upwards.
    pointerStart_ = {data.pressPosition.x / b.scaleFactor, -data.pressPosition.y / b.scaleFactor};
    contentStart_ = content->anchoredPosition;
    previousPosition_ = contentStart_;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    Bounds b;
    if (!dragging_ || !GetBounds(b)) return;
    const Vector2 pointer{data.position.x / b.scaleFactor, -data.position.y / b.scaleFactor};
    // The target is measured from the drag's start, not from the last event, so resistance applied
    // to earlier moves does not accumulate.
    Vector2 target = contentStart_ + Vector2{(pointer.x - pointerStart_.x) / b.parentScale.x,
                                             (pointer.y - pointerStart_.y) / b.parentScale.y};
    RectTransform* c = content.Get();
    const Vector2 current = c->anchoredPosition;
    const Vector2 move{(target.x - current.x) * b.parentScale.x, (target.y - current.y) * b.parentScale.y};
    Vector2 offset = Offset(b, move);
    Vector2 canvasMove = move;
    if (movementType == MovementType::Clamped) {
        canvasMove = move + offset;
    } else if (movementType == MovementType::Elastic) {
        // Past the edge the content follows with resistance: keep the in-bounds part, rubber-band the rest.
        canvasMove.x = move.x + offset.x - (offset.x != 0 ? RubberDelta(offset.x, b.view.width) : 0);
        canvasMove.y = move.y + offset.y - (offset.y != 0 ? RubberDelta(offset.y, b.view.height) : 0);
    }
    MoveContentBy(canvasMove, b);
}

// The velocity is kept, for Update to continue as a glide.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::Update() {
    Bounds b;
    RectTransform* c = content.Get();
    if (!c || !GetBounds(b)) return;
    const float dt = Time::UnscaledDeltaTime();
    // Without elapsed time there is no velocity to derive, since the drag branch divides by dt.
    if (dt <= 0) {
        PlaceIndicator();
        return;
    }
    if (dragging_) {
        PlaceIndicator();
        if (inertia) {
            const Vector2 now = c->anchoredPosition;
            const Vector2 v = Vector2{(now.x - previousPosition_.x) * b.parentScale.x,
                                      (now.y - previousPosition_.y) * b.parentScale.y} /
                              dt;
            // Blends towards the latest speed, by a fifth at dt = 0.02, which evens out jitter.
            // Holding the pointer still lets the velocity fade before the release.
            const float k = Mathf::Clamp01(dt * 10);
            velocity = velocity + (v - velocity) * k;
            previousPosition_ = now;
        }
        return;
    }
    const Vector2 offset = Offset(b, {});
    Vector2 move;
    for (int axis = 0; axis < 2; ++axis) {
        float v = Axis(velocity, axis);
        const float off = Axis(offset, axis);
        if (off != 0 && movementType == MovementType::Elastic) {
            // Closes a share of the gap each frame: with elasticity 0.1 and dt 0.02, a fifth of
            // what remains. Zero elasticity closes it at once.
            const float k = elasticity > 0 ? Mathf::Clamp01(dt / elasticity) : 1;
            SetAxis(move, axis, off * k);
            v = 0;
        } else if (off != 0 && movementType == MovementType::Clamped) {
            SetAxis(move, axis, off);
            v = 0;
        } else if (inertia && v != 0) {
            // Raising the rate to dt makes the slowdown independent of frame rate. The step is not
            // checked against the edge; an overshoot is corrected by the branches above in the
            // next Update.
            v *= std::pow(decelerationRate, dt);
            if (std::fabs(v) < 1) v = 0;
            SetAxis(move, axis, v * dt);
        } else {
            v = 0;
        }
        SetAxis(velocity, axis, v);
    }
    MoveContentBy(move, b);
    PlaceIndicator();
}

void ScrollRect::PlaceIndicator() {
    RectTransform* handle = verticalIndicator.Get();
    Bounds b;
    if (!handle || !GetBounds(b)) return;
    GameObject* track = handle->GetGameObject()->GetParent();
    const float viewSize = b.view.height, contentSize = b.content.height;
    const bool fits = contentSize <= viewSize + 0.5f || viewSize <= 0;
    // SetActive is called only when the state has to change.
    if (track && track->GetActiveSelf() == fits) track->SetActive(!fits);
    if (fits) return;
    // A view of 200 over content of 800 gives a share of 0.25; at normalised position 0.5 the
    // handle then spans 0.375 to 0.625 of the track.
    const float share = Mathf::Clamp(viewSize / contentSize, MinIndicatorShare, 1.0f);
    // 1 at the top: the handle's top edge at the track's top.
    const float bottom = (1 - share) * Mathf::Clamp01(NormalizedOn(1));
    handle->anchorMin = {0, bottom};
    handle->anchorMax = {1, bottom + share};
    handle->anchoredPosition = {0, 0};
    handle->sizeDelta = {0, 0};
}

float ScrollRect::NormalizedOn(int axis) const {
    Bounds b;
    if (!GetBounds(b)) return 0;
    const float cMin = Axis(b.content.min(), axis), cSize = Axis(b.content.size(), axis);
    const float vMin = Axis(b.view.min(), axis), vSize = Axis(b.view.size(), axis);
    // Content that fits has no scroll range to divide by, so the answer is one end or the other.
    if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
    // Not clamped: content pulled past an edge reads below 0 or above 1.
    return (vMin - cMin) / (cSize - vSize);
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
    Bounds b;
    if (!GetBounds(b)) return;
    const float cMin = Axis(b.content.min(), axis), cSize = Axis(b.content.size(), axis);
    const float vMin = Axis(b.view.min(), axis), vSize = Axis(b.view.size(), axis);
    // Inverse of NormalizedOn: for a view of 0..100, content of 300 and value 0.75, the content's
    // minimum goes to -150.
    const float wantedMin = vMin - value * (cSize - vSize);
    Vector2 delta;
    SetAxis(delta, axis, wantedMin - cMin);
    // MoveContentBy drops movement on a disabled axis, so both flags are raised for the call and
    // then restored.
    const bool h = horizontal, v = vertical;
    // Setting a position works on either axis, scrolling enabled or not.
    horizontal = vertical = true;
    MoveContentBy(delta, b);
    horizontal = h;
    vertical = v;
}

float ScrollRect::GetHorizontalNormalizedPosition() const { return NormalizedOn(0); }
float ScrollRect::GetVerticalNormalizedPosition() const { return NormalizedOn(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }

} // namespace Engine

#pragma once
// A scroll view: dragging inside it moves its content rectangle within the viewport (its own rectangle unless
// one is set). Clamped keeps the content covering the viewport; Elastic lets a drag pull past the edge with
// growing resistance and springs back after the release; Unrestricted does neither. After a release the
// content keeps its velocity (inertia) and slows by decelerationRate per second. Normalised positions are 0 at
// the left / bottom end and 1 at the right / top end. Movement advances in Update with unscaled time.
// A vertical scroll indicator is optional: its handle is stretched over the share of its parent (the track)
// that the viewport shows of the content, at the place the viewport is; the track is hidden while the content
// fits the viewport.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Component, public IDragHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport; // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f; // seconds the spring-back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    Vector2 velocity;                // canvas units per second
    UIEvent<Vector2> onValueChanged; // the normalised position after every move
    Handle<RectTransform> verticalIndicator; // optional: the indicator's handle, a child of its track
    static constexpr float MinIndicatorShare = 0.08f; // the shortest handle, as a share of the track

    float GetHorizontalNormalizedPosition() const;
    float GetVerticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging_; }

    void OnInitializePotentialDrag(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void Update() override;

private:
    struct Bounds {
        Rect view, content;        // canvas units
        Vector2 parentScale{1, 1}; // canvas units per unit of the content's anchored position
        float scaleFactor = 1;     // pixels per canvas unit
    };
    bool GetBounds(Bounds& out) const;
    // The correction that would bring the content (moved by 'delta' canvas units) back within the bounds.
    Vector2 Offset(const Bounds& b, Vector2 delta) const;
    void MoveContentBy(Vector2 canvasDelta, const Bounds& b);
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);
    void PlaceIndicator();

    bool dragging_ = false;
    Vector2 pointerStart_;     // canvas units
    Vector2 contentStart_;     // the content's anchored position at the drag start
    Vector2 previousPosition_; // for the drag's velocity
};

} // namespace Engine

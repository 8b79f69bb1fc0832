#pragma once
// The rectangle of an interface element, relative to the rectangle of its nearest ancestor that has one (the
// canvas, at the top, covers the whole canvas). Positions and sizes are in the parent's units, y up.
//
//   anchorMin, anchorMax   normalised points of the parent rectangle that the element's edges follow; equal
//                          anchors keep the size fixed, different ones stretch with the parent
//   pivot                  normalised point of the element that anchoredPosition places and scaling keeps still
//   anchoredPosition       the pivot's offset from the anchor reference point (the anchors blended by pivot)
//   sizeDelta              the size beyond the anchors' span (the size itself when the anchors are equal)
//
// The object's Transform scale (x, y) scales the element and its children about the pivot; the Transform's
// position and rotation are not used below a canvas. Rectangles are computed when asked for, from the current
// fields, so they never lag behind a change made in the same frame.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/ui/Canvas.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // An element placed in canvas terms: its pivot in canvas units, its accumulated scale, and its own
    // rectangle relative to the pivot in its own units.
    struct Frame {
        Vector2 origin;
        Vector2 scale{1, 1};
        Rect local;
        Vector2 ToCanvas(Vector2 localPoint) const {
            return {origin.x + scale.x * localPoint.x, origin.y + scale.y * localPoint.y};
        }
        Vector2 FromCanvas(Vector2 canvasPoint) const {
            return {scale.x != 0 ? (canvasPoint.x - origin.x) / scale.x : 0,
                    scale.y != 0 ? (canvasPoint.y - origin.y) / scale.y : 0};
        }
        Rect CanvasRect() const { return Rect::MinMax(ToCanvas(local.min()), ToCanvas(local.max())); }
        static Frame ForCanvas(Vector2 canvasSize);
        Frame Child(const RectTransform& child, Vector2 childScale) const;
    };

    Rect GetRect() const; // own units, relative to the pivot (x, y: the bottom-left corner)
    Vector2 GetSize() const { return GetRect().size(); }
    Rect GetCanvasRect() const; // canvas units, y up
    Rect GetScreenRect() const; // screen pixels, origin top left
    Frame GetFrame() const;
    CanvasMapping GetMapping() const; // of the canvas the element is on (the screen when on none)
    Canvas* GetCanvas() const;        // the outermost canvas above (or on) this object; null when none

    // The edges' offsets from their anchors; setting one keeps the opposite edge where it is.
    Vector2 GetOffsetMin() const {
        return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
    }
    Vector2 GetOffsetMax() const {
        return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Stretches over the whole parent rectangle (a full-screen panel or overlay).
    void SetFillParent();

    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
    // The screen point in the element's own units relative to its pivot; false when it cannot be mapped (a
    // zero scale).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2* local);
};

} // namespace Engine

#pragma once
// The interface as it stands this moment, flattened: every enabled graphic on an active object below an
// enabled canvas, in draw order (canvases by sortingOrder, then each canvas's tree depth first, an object's
// graphics before its children's), with its screen rectangle, clip, alpha and raycast state. The backend
// draws the items in order; the event system hit-tests them from the last. Pointers are valid until the end
// of the frame (destruction is deferred to then); rebuild the list rather than keeping it across frames.
#include <optional>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Rect.h"
#include "engine/ui/Canvas.h"

namespace Engine {

class Graphic;

struct UIRenderItem {
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    Rect screenRect; // pixels, origin top left
    Rect clip;       // pixels; drawing and hits are limited to it (the canvas area, narrowed by masks)
    float alpha = 1; // the CanvasGroup alphas above, multiplied; the graphic's colour alpha is separate
    bool blocksRaycasts = true;
    float scaleFactor = 1;   // the canvas's pixels per unit (font sizes)
    Color DrawColor() const; // the graphic's colour with the group alpha applied
};

class UIRenderList {
public:
    static std::vector<UIRenderItem> Build();
    // The topmost item whose graphic is a raycast target, not behind a non-blocking group, and contains the
    // point within its clip. Null when the point is over no such graphic.
    static const UIRenderItem* Raycast(const std::vector<UIRenderItem>& items, Vector2 screenPoint);

private:
    static inline std::size_t lastSize_ = 0; // the previous list's length: the next one reserves as much
};

} // namespace Engine

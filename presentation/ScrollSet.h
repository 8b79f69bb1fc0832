#pragma once
// Scrolling a vertical list so that one of its items comes to the middle of the view (a shop opening on the
// item to buy next, missions on the current one). A screen starts it as a routine of one of its components:
//   StartCoroutine(ScrollSet::AdjusVerticalScroll(scrollRect, itemRect, 30));
// After one frame the content glides toward "item centred" at scrollSpeed × 100 canvas units per second and
// stops exactly there; the scroll view is kept clamped while it moves (so the end of the list is never passed)
// and gets its own movement type back one frame after the move. The item must be a direct child of the
// content. A scroll view or item destroyed meanwhile ends the routine.
#include "engine/routine/Routine.h"

namespace Engine {
class ScrollRect;
class RectTransform;
} // namespace Engine

class ScrollSet {
public:
    static Engine::Routine AdjusVerticalScroll(Engine::ScrollRect* scrollRect, Engine::RectTransform* item,
                                               float scrollSpeed);
    // The content position that centres the item: half the viewport's height − the item's local y.
    static float TargetPosition(const Engine::ScrollRect& scrollRect, const Engine::RectTransform& item);
};

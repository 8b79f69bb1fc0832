/*
 * Runs one pass over the children with a cursor that starts at the top padding and moves down past
 * each placed one.
 */
#include "content/RowStack.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Content {

float RowStack::Layout() {
    float y = padding;
    bool any = false;
    for (Engine::GameObject* child : GetGameObject()->GetChildren()) {
        if (!child->GetActiveSelf()) continue;
        auto* rect = child->GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        // Must come before the height is read below, because it rewrites that height.
        if (auto* nested = child->GetComponent<RowStack>()) nested->Layout();
        rect->anchorMin = {0.5f, 1};
        rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {rect->anchoredPosition.x, -y};
        y += rect->sizeDelta.y + spacing;
        any = true;
    }
    // Takes back the spacing after the last child: two rows of 100 give 12 + 116 + 116 - 16 + 12 =
    // 240.
    const float height = any ? y - spacing + padding : 2 * padding;
    if (auto* own = GetGameObject()->GetComponent<Engine::RectTransform>()) own->sizeDelta.y = height;
    return height;
}

} // namespace Content

/*
 * Scrolls a list at a steady speed until its content reaches the position worked out for an item.
 * The routine spans many frames, so it holds its objects through handles and tests them again
 * after waiting. It changes the movement type during the scroll and puts it back at the end.
 */
#include "presentation/ScrollSet.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

float ScrollSet::TargetPosition(const Engine::ScrollRect& scrollRect, const Engine::RectTransform& item) {
    const Engine::RectTransform* view = scrollRect.viewport ? scrollRect.viewport.Get()
                                                            : scrollRect.GetGameObject()->GetComponent<Engine::RectTransform>();
    const float viewHeight = view ? view->GetRect().height : 0;
    // An item lower in the list has a more negative y, which raises the goal: view height 400 and
    // y -700 give 200 + 700 = 900.
    return viewHeight / 2 - item.anchoredPosition.y;
}

Engine::Routine ScrollSet::AdjusVerticalScroll(Engine::ScrollRect* scrollRect, Engine::RectTransform* item,
                                               float scrollSpeed) {
    Engine::Handle<Engine::ScrollRect> scroll(scrollRect);
    Engine::Handle<Engine::RectTransform> target(item);
    co_await Engine::NextFrame{};
    if (!scroll || !target || !scroll->content) co_return;
    const Engine::MovementType kept = scroll->movementType;
    scroll->movementType = Engine::MovementType::Clamped;
    scroll->StopMovement();
    const float goal = TargetPosition(*scroll, *target);
    while (scroll && scroll->content) {
        Engine::RectTransform* content = scroll->content.Get();
        const float y = content->anchoredPosition.y;
        // A scrollSpeed of 5 means 500 units a second, or 10 units in a 0.02 second frame.
        const float step = scrollSpeed * 100 * Engine::Time::DeltaTime();
        if (step <= 0 && y != goal) { // a paused clock: wait for time to run again
            co_await Engine::NextFrame{};
            continue;
        }
        const float next = y < goal ? y + step : y - step;
        // A step that would reach or pass the goal lands on it exactly, so the content cannot
        // swing back and forth around it. Content already at the goal ends here at once.
        if (y < goal ? next >= goal : next <= goal) {
            content->anchoredPosition.y = goal;
            break;
        }
        content->anchoredPosition.y = next;
        co_await Engine::NextFrame{};
    }
    if (!scroll) co_return;
    // The goal ignores the content's ends, so the result is brought back into the scrollable
    // range.
    scroll->SetVerticalNormalizedPosition(std::clamp(scroll->GetVerticalNormalizedPosition(), 0.0f, 1.0f));
    co_await Engine::NextFrame{};
    if (scroll) scroll->movementType = kept;
}

#pragma once
// A pressable element. It reacts when the pointer hits one of the graphics of its object or of the objects
// below it (the nearest button above the hit wins). onClick runs for a press and a release over it with no
// drag in between, and only while the button is active, enabled and interactable — checked at the release,
// so a button that turns non-interactable while held gives no click. onPointerDown / onPointerUp run at the
// press and at the release of a press that began on it (wherever the release happens), also only while
// interactable. A non-interactable button still blocks the pointer: the pointer is over the interface there.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    bool interactable = true;
    UIEvent<> onClick;
    UIEvent<> onPointerDown;
    UIEvent<> onPointerUp;

    // interactable, and no enabled CanvasGroup above says otherwise.
    bool IsInteractable() const;
    // Runs the click as a release over the button would (keyboard, tests); subject to the same conditions.
    void Press();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
};

} // namespace Engine

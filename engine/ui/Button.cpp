/*
 * Each pointer event runs its own UIEvent if, at that moment, the button is active, enabled and
 * interactable, both by its own flag and by the CanvasGroups from its object upwards.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool Button::IsInteractable() const { return interactable && CanvasGroup::EffectOn(*GetGameObject()).interactable; }

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

} // namespace Engine

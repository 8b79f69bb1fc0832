/*
 * Passes a click on to the shared SoundManager; a click with se at None still uses up the once
 * play.
 */
#include "play/TapSeCall.h"

#include "presentation/SoundManager.h"

void TapSeCall::OnValidate() {
    if (!reset) return;
    reset = false;
    once = false;
    se = static_cast<SoundName::Se>(SoundName::None);
}

void TapSeCall::OnPointerClick(const Engine::PointerEventData&) {
    if (once && called) return;
    SoundManager::Instance().PlaySe(SoundName::ToString(se));
    called = true;
}

/*
 * Asks the sound manager for the effect on contact.
 */
#include "play/HitSeCall.h"

#include "presentation/SoundManager.h"

void HitSeCall::OnValidate() {
    if (!reset) return;
    reset = false;
    once = false;
    se = static_cast<SoundName::Se>(SoundName::None);
}

void HitSeCall::OnCollisionEnter(const Engine::Collision&) {
    if (once && called) return;
    SoundManager::Instance().PlaySe(SoundName::ToString(se));
    // Raised even without 'once', so setting that later silences an object already hit.
    called = true;
}

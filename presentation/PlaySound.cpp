/*
 * Plays or stops the one sound chosen on the component, and both directions test the music field
 * first, so Stop addresses the same kind of sound that Play started.
 */
#include "presentation/PlaySound.h"

#include "presentation/SoundManager.h"

namespace {

template <class E>
bool IsSet(E value) {
    return static_cast<int>(value) != SoundName::None;
}

} // namespace

void PlaySound::Play() {
    if (IsSet(_bgm))
        SoundManager::Instance().PlayBgm(_bgm);
    else if (IsSet(_se))
        SoundManager::Instance().PlaySe(_se);
}

void PlaySound::Stop() {
    if (IsSet(_bgm))
        SoundManager::Instance().StopBgm();
    else if (IsSet(_se))
        SoundManager::Instance().StopSe(SoundName::ToString(_se));
}

void PlaySound::OnValidate() {
    if (!_reset) return;
    _reset = false;
    _bgm = static_cast<SoundName::Bgm>(SoundName::None);
    _se = static_cast<SoundName::Se>(SoundName::None);
    _onEnable = false;
}

void PlaySound::OnEnable() {
    if (_onEnable) Play();
}

#pragma once
// Plays a sound effect when its interface element is tapped (a press and a release over it). With 'once' it
// plays on the first tap only; 'called' is never lowered at run time, so that means once per scene.
#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "presentation/SoundName.h"

class TapSeCall final : public Engine::Component, public Engine::IPointerClickHandler {
public:
    SoundName::Se se = static_cast<SoundName::Se>(SoundName::None);
    bool reset = false; // editing switch, see OnValidate
    bool once = false;
    bool called = false; // the effect has been asked for at least once

    // The scene build calls this after setting the fields, as an editor would: a raised 'reset' clears 'once'
    // and sets 'se' to None (no sound), then lowers itself.
    void OnValidate();

    void OnPointerClick(const Engine::PointerEventData& data) override;
};

#pragma once
// Plays a sound effect when its object is hit by anything solid (a ball landing on a sofa). With 'once' it
// plays on the first contact only; 'called' is never lowered at run time, so that means once per scene.
#include "engine/core/Component.h"
#include "presentation/SoundName.h"

class HitSeCall final : public Engine::Component {
public:
    SoundName::Se se = static_cast<SoundName::Se>(SoundName::None);
    bool reset = false; // editing switch, see OnValidate
    bool once = false;
    bool called = false; // the effect has been asked for at least once

    // The scene build calls this after setting the fields, as an editor would: a raised 'reset' clears 'once'
    // and sets 'se' to None (no sound), then lowers itself.
    void OnValidate();

    void OnCollisionEnter(const Engine::Collision& collision) override;
};

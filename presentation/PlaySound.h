#pragma once
// A sound placed on a scene object by the scene's designer: a music track or an effect, played on demand or
// each time the object is enabled. Music wins when both are set. A field holding SoundName::None is unset.
#include "engine/core/Component.h"
#include "presentation/SoundName.h"

class PlaySound final : public Engine::Component {
public:
    SoundName::Bgm _bgm = static_cast<SoundName::Bgm>(SoundName::None);
    SoundName::Se _se = static_cast<SoundName::Se>(SoundName::None);
    bool _onEnable = false; // play each time the component is enabled
    bool _reset = false;    // editing switch, see OnValidate

    void Play();
    void Stop();

    // The scene build calls this after setting the fields, as an editor would: a raised _reset clears both
    // sounds to None and _onEnable, then lowers itself.
    void OnValidate();

    void OnEnable() override;
};

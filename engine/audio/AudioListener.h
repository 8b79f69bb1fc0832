#pragma once
// The ear of the scene. Its object carries it (the sound manager's object does); the master volume applies to
// every source, whether or not a listener exists.
#include "engine/core/Component.h"

namespace Engine {

class AudioListener final : public Component {
public:
    static float GetVolume() { return volume_; }
    static void SetVolume(float volume); // 0..1; re-applied to the playing sources

private:
    static inline float volume_ = 1;
};

} // namespace Engine

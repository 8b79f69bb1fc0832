#pragma once
// Mixes playing voices into mono float samples at any output rate, resampling each clip by linear
// interpolation at its pitch. It holds no lock and calls nothing: the owner serialises access (the SDL
// backend under its audio-device lock). Voices whose non-looping clip ran out are dropped during Mix.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class SoftwareMixer {
public:
    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params);
    void Update(VoiceId voice, const VoiceParams& params);
    void Stop(VoiceId voice);
    void StopAll() { voices_.clear(); }
    std::size_t VoiceCount() const { return voices_.size(); }

    // Adds 'frames' samples of the mix to out (so several mixers or a music bus can share a buffer); the
    // result is clamped to -1..1. sampleRate: the output's rate.
    void Mix(float* out, int frames, int sampleRate);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0; // in clip samples
    };
    std::vector<Voice> voices_;
};

} // namespace Engine

/*
 * Walks each voice through its clip by a fractional step per output sample and adds the
 * interpolated values to the caller's buffer. Clamping waits until the last voice is in, so
 * partial sums may pass 1. Positions move only inside Mix, and ids without a voice are ignored.
 */
#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SoftwareMixer::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    // Starting an id again replaces its voice instead of doubling it.
    Stop(voice);
    if (!clip || clip->GetSampleCount() == 0) return;
    voices_.push_back({voice, std::move(clip), params, 0});
}

void SoftwareMixer::Update(VoiceId voice, const VoiceParams& params) {
    for (Voice& v : voices_)
        if (v.id == voice) v.params = params;
}

void SoftwareMixer::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SoftwareMixer::Mix(float* out, int frames, int sampleRate) {
    if (frames <= 0 || sampleRate <= 0) return;
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->GetSamples();
        const double count = static_cast<double>(s.size());
        // A 22050 Hz clip at pitch 1 steps 0.5 clip samples per sample of a 44100 Hz output.
        const double step = std::max(0.0f, v.params.pitch) * v.clip->GetFrequency() / sampleRate;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= count) {
                if (!v.params.loop) break;
                // One subtraction would not do, as a step can exceed a very short clip.
                v.position = std::fmod(v.position, count);
            }
            const std::size_t i0 = static_cast<std::size_t>(v.position);
            // The last sample blends into the first when looping, otherwise into itself.
            const std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.params.loop ? 0 : i0);
            const float t = static_cast<float>(v.position - static_cast<double>(i0));
            out[i] += (s[i0] + (s[i1] - s[i0]) * t) * v.params.gain;
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.params.loop && v.position >= static_cast<double>(v.clip->GetSampleCount());
    });
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace Engine

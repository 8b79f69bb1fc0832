#pragma once
// Where sound goes. The engine's AudioSources tell the backend which voices start, change and stop; the
// backend makes them heard. Every call comes from the main thread, in frame order; a backend that mixes on an
// audio thread (SDL) keeps a SoftwareMixer and guards it with its device lock, pulling samples from
// SoftwareMixer::Mix in its callback.
//
// A voice ends on its own when a non-looping clip runs out; the backend may drop it then, and must ignore
// later calls about a voice it no longer has.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

using VoiceId = std::uint64_t;

struct VoiceParams {
    float gain = 1;  // the source's volume, 0 when muted, times the listener's volume
    float pitch = 1; // playback rate; 2 plays twice as fast (and an octave up)
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;

    // The backend every AudioSource uses; a NullAudioBackend until one is set. Not owned; null restores the
    // null backend.
    static AudioBackend& Current();
    static void SetCurrent(AudioBackend* backend);
};

// Plays into nothing and remembers what it was asked (headless runs and tests). Voices are mixed into a
// SoftwareMixer as well, so a test can pull the samples that would have been heard.
class NullAudioBackend final : public AudioBackend {
public:
    struct Played {
        VoiceId voice;
        std::string clip;
        VoiceParams params;
        double time; // Time::UnscaledTime() of the frame it started in
    };
    NullAudioBackend();
    ~NullAudioBackend() override;

    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;

    static constexpr std::size_t MaxRecorded = 4096;
    const std::vector<Played>& GetPlayed() const { return played_; } // the latest starts, oldest first
    std::size_t StopCount() const { return stops_; }
    void Clear();
    // The mix of the voices it holds, as an audio device would pull it.
    std::vector<float> Mix(int frames, int sampleRate);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Played> played_;
    std::size_t stops_ = 0;
};

} // namespace Engine

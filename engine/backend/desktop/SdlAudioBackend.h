#pragma once
// The AudioBackend of the desktop: voices mixed by a SoftwareMixer on SDL's audio thread. Calls arrive on the
// main thread and take the device lock for the moment they touch the mixer. Without an audio device (no sound
// card; SDL_AUDIODRIVER=dummy or disk work without one) Open() logs the reason and returns false, and the
// caller keeps the null backend: a missing device is never a failure of the game.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override; // closes the device; unset it as the current backend first

    bool Open(); // initialises SDL audio if needed and starts the device
    void Close();
    bool IsOpen() const;
    int SampleRate() const; // of the opened device; 0 when closed

    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    std::size_t VoiceCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine

/*
 * Plays the engine's voices through SDL: Play, Update and Stop change a shared SoftwareMixer on
 * the caller's thread, and SDL's audio thread pulls mixed samples from it through Callback. Both
 * threads meet at the device lock, which Locked takes around each voice call. Open must succeed
 * before there is sound, and Close stops the callback before it silences the mixer. The destructor
 * closes too, so the callback cannot outlive the Impl it points to.
 */
#include "engine/backend/desktop/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/SoftwareMixer.h"
#include "engine/base/Log.h"

namespace Engine {

struct SdlAudioBackend::Impl {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec obtained{};
    SoftwareMixer mixer;     // guarded by the device lock once the device runs
    std::vector<float> mono; // audio thread only
    bool ownsSubsystem = false;

    // The mixer writes mono; the device may want more channels, which all get the same signal.
    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(user);
        const int channels = std::max<int>(1, self->obtained.channels);
        // A frame is one sample for each channel: 8192 bytes of stereo floats are 8192 / 4 / 2 =
        // 1024 frames.
        const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
        self->mono.assign(static_cast<std::size_t>(frames), 0.0f);
        self->mixer.Mix(self->mono.data(), frames, self->obtained.freq);
        auto* out = reinterpret_cast<float*>(stream);
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) out[f * channels + c] = self->mono[static_cast<std::size_t>(f)];
        const int written = frames * channels * static_cast<int>(sizeof(float));
        // SDL expects the whole buffer to be filled. With 6 channels, 4096 bytes hold 170 full
        // frames (4080 bytes), and the last 16 are zeroed here.
        if (written < bytes) std::memset(stream + written, 0, static_cast<std::size_t>(bytes - written));
    }

    template <typename F>
    void Locked(F f) {
        // SDL holds this same lock while it runs the callback, so f never overlaps a mix. Without
        // a device there is no callback, and f runs unlocked.
        if (device) SDL_LockAudioDevice(device);
        f();
        if (device) SDL_UnlockAudioDevice(device);
    }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}
SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::Open() {
    Impl& i = *impl_;
    if (i.device) return true;
    // Audio that is already initialised belongs to someone else; only a subsystem started here is
    // shut down again here.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Device(std::string("audio: no audio system (") + SDL_GetError() + "); playing silently");
            return false;
        }
        i.ownsSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024; // about 21 ms: short enough for cup-in clicks to feel immediate
    want.callback = &Impl::Callback;
    want.userdata = &i;
    // Only rate and channel count may differ from the request. The format may not, so the callback
    // can treat the stream as floats.
    i.device = SDL_OpenAudioDevice(nullptr, 0, &want, &i.obtained,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!i.device) {
        Log::Device(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
        if (i.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        i.ownsSubsystem = false;
        return false;
    }
    Log::Device(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(i.obtained.freq) +
               " Hz, " + std::to_string(i.obtained.channels) + " channels");
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(i.device, 0);
    return true;
}

void SdlAudioBackend::Close() {
    Impl& i = *impl_;
    if (i.device) {
        SDL_CloseAudioDevice(i.device); // waits for the callback to return
        i.device = 0;
    }
    if (i.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    i.ownsSubsystem = false;
    // No lock is needed: the device is gone, so no callback can be mixing.
    i.mixer.StopAll();
}

bool SdlAudioBackend::IsOpen() const { return impl_->device != 0; }
int SdlAudioBackend::SampleRate() const { return impl_->device ? impl_->obtained.freq : 0; }

void SdlAudioBackend::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    impl_->Locked([&] { impl_->mixer.Play(voice, std::move(clip), params); });
}

void SdlAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    impl_->Locked([&] { impl_->mixer.Update(voice, params); });
}

void SdlAudioBackend::Stop(VoiceId voice) {
    impl_->Locked([&] { impl_->mixer.Stop(voice); });
}

std::size_t SdlAudioBackend::VoiceCount() const {
    std::size_t n = 0;
    impl_->Locked([&] { n = impl_->mixer.VoiceCount(); });
    return n;
}

} // namespace Engine

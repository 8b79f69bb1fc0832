/*
 * Holds the process-wide pointer to the backend in use and implements the silent one that stands
 * in while none is set. The silent backend records starts and stops and passes its voices to a
 * SoftwareMixer, where they advance only when Mix is called, not as time passes.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/SoftwareMixer.h"
#include "engine/base/Time.h"

namespace Engine {
namespace {

AudioBackend*& CurrentSlot() {
    static AudioBackend* current = nullptr;
    return current;
}

// Never destroyed: sources destroyed during static destruction (a scene torn down at exit) still reach it.
NullAudioBackend& DefaultBackend() {
    static NullAudioBackend* backend = new NullAudioBackend;
    return *backend;
}

} // namespace

AudioBackend& AudioBackend::Current() {
    AudioBackend* b = CurrentSlot();
    return b ? *b : DefaultBackend();
}

void AudioBackend::SetCurrent(AudioBackend* backend) { CurrentSlot() = backend; }

struct NullAudioBackend::Impl {
    SoftwareMixer mixer;
};

NullAudioBackend::NullAudioBackend() : impl_(std::make_unique<Impl>()) {}
NullAudioBackend::~NullAudioBackend() = default;

// At 4096 entries the oldest 2048 go in one erase, so the cost of shifting is paid once per 2048
// starts.
void NullAudioBackend::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    // A long headless run plays thousands of effects: keep the most recent ones only.
    if (played_.size() >= MaxRecorded) played_.erase(played_.begin(), played_.begin() + MaxRecorded / 2);
    // Has to come before the next line moves clip away. A null clip is recorded with an empty
    // name.
    played_.push_back({voice, clip ? clip->GetName() : std::string(), params, Time::UnscaledTime()});
    impl_->mixer.Play(voice, std::move(clip), params);
}

void NullAudioBackend::Update(VoiceId voice, const VoiceParams& params) { impl_->mixer.Update(voice, params); }

void NullAudioBackend::Stop(VoiceId voice) {
    ++stops_;
    impl_->mixer.Stop(voice);
}

void NullAudioBackend::Clear() {
    played_.clear();
    stops_ = 0;
    impl_->mixer.StopAll();
}

// Zero or negative frames give an empty vector.
std::vector<float> NullAudioBackend::Mix(int frames, int sampleRate) {
    std::vector<float> out(frames > 0 ? static_cast<std::size_t>(frames) : 0, 0.0f);
    impl_->mixer.Mix(out.data(), frames, sampleRate);
    return out;
}

} // namespace Engine

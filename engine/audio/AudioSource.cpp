/*
 * Tracks playback by arithmetic instead of asking the backend: each voice stores a clip position
 * and the time it was taken, and its place now follows from the elapsed time and the pitch.
 * Queries and parameter changes call Prune first, so voices that ran out are neither reported nor
 * updated. Sources join a shared list when enabled, and through it the listener's volume reaches
 * them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/base/Time.h"
#include "engine/core/Math.h"

namespace Engine {
namespace {

// The first id is 1, since 0 marks an idle voice.
VoiceId NextVoiceId() {
    static VoiceId next = 0;
    return ++next;
}

// Every live source, so the listener's volume can reach them. Removed in the destructor; never destroyed
// itself, as sources may outlive static destruction order.
std::vector<AudioSource*>& Sources() {
    static auto* sources = new std::vector<AudioSource*>;
    return *sources;
}

double Now() { return Time::UnscaledTime(); }

} // namespace

void AudioListener::SetVolume(float volume) {
    volume_ = Mathf::Clamp01(volume);
    AudioSource::RefreshAll();
}

AudioSource::~AudioSource() {
    Stop();
    std::erase(Sources(), this);
}

void AudioSource::OnEnable() {
    // The search keeps a source that is enabled again from being listed twice; disabling does not
    // remove it.
    if (std::find(Sources().begin(), Sources().end(), this) == Sources().end()) Sources().push_back(this);
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// With clipPosition 1.5, since 10 and pitch 2, the position at time 10.5 is 2.5. It is not
// wrapped, so a looping voice runs past the clip's length.
double AudioSource::PositionOf(const Voice& v, double now) const { return v.clipPosition + (now - v.since) * pitch_; }

// Only main_ can loop and it is recognised by its address, so v must refer to the member itself,
// not to a copy.
bool AudioSource::Ended(const Voice& v, double now) const {
    if (v.id == 0 || !v.clip) return true;
    const bool loops = (&v == &main_) && loop_;
    return !loops && PositionOf(v, now) >= v.clip->GetLength();
}

VoiceParams AudioSource::ParamsFor(const Voice& v, bool loop) const {
    return {mute_ ? 0.0f : volume_ * v.volumeScale * AudioListener::GetVolume(), pitch_, loop};
}

void AudioSource::Prune() const {
    const double now = Now();
    if (main_.id != 0 && Ended(main_, now)) main_ = Voice{};
    std::erase_if(oneShots_, [&](const Voice& v) { return Ended(v, now); });
}

void AudioSource::StopVoice(Voice& v) {
    if (v.id != 0) AudioBackend::Current().Stop(v.id);
    v = Voice{};
}

// Must run while pitch_ still holds the old rate, or the time already played would be counted
// again at the new one.
void AudioSource::Rebase() {
    const double now = Now();
    main_.clipPosition = PositionOf(main_, now);
    main_.since = now;
    for (Voice& v : oneShots_) {
        v.clipPosition = PositionOf(v, now);
        v.since = now;
    }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    StopVoice(main_);
    clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    // Judged under the old loop_, so turning looping on does not revive a clip that already ran
    // out.
    Prune();
    if (loop_ && !loop && main_.id != 0) {
        // The loop in progress plays to its end.
        Rebase();
        const double length = main_.clip->GetLength();
        // At 7 s into a looping 3 s clip the unwrapped position would count as ended; fmod makes
        // it 1, which leaves 2 s to play.
        if (length > 0) main_.clipPosition = std::fmod(main_.clipPosition, length);
    }
    loop_ = loop;
    if (main_.id != 0) AudioBackend::Current().Update(main_.id, ParamsFor(main_, loop_));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Refresh();
}

void AudioSource::SetVolume(float volume) {
    volume_ = Mathf::Clamp01(volume);
    Refresh();
}

void AudioSource::SetPitch(float pitch) {
    Prune();
    Rebase();
    // At pitch 0 positions stand still, so a voice in progress stays playing until the pitch rises
    // or it is stopped.
    pitch_ = Mathf::Clamp(pitch, 0, 3);
    Refresh();
}

void AudioSource::Refresh() {
    Prune();
    if (main_.id != 0) AudioBackend::Current().Update(main_.id, ParamsFor(main_, loop_));
    for (const Voice& v : oneShots_) AudioBackend::Current().Update(v.id, ParamsFor(v, false));
}

void AudioSource::RefreshAll() {
    for (AudioSource* s : Sources()) s->Refresh();
}

void AudioSource::Play() {
    StopVoice(main_);
    if (!clip_) return;
    main_ = Voice{NextVoiceId(), clip_, 1, 0, Now()};
    AudioBackend::Current().Play(main_.id, clip_, ParamsFor(main_, loop_));
}

void AudioSource::Stop() {
    StopVoice(main_);
    for (Voice& v : oneShots_) StopVoice(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    Prune();
    Voice v{NextVoiceId(), std::move(clip), Mathf::Clamp01(volumeScale), 0, Now()};
    AudioBackend::Current().Play(v.id, v.clip, ParamsFor(v, false));
    oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    Prune();
    return main_.id != 0 || !oneShots_.empty();
}

float AudioSource::GetTime() const {
    Prune();
    if (main_.id == 0) return 0;
    const double length = main_.clip->GetLength();
    const double p = PositionOf(main_, Now());
    return static_cast<float>(loop_ && length > 0 ? std::fmod(p, length) : p);
}

} // namespace Engine

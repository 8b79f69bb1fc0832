#pragma once
// Plays clips through the current AudioBackend. Play() (re)starts the source's clip from the beginning; while
// it plays, isPlaying is true until the clip's length divided by the pitch has passed (never, when looping).
// PlayOneShot() plays another clip over it without touching the source's clip; isPlaying also covers one-shots,
// and Stop() ends them too. Volume, mute and pitch changes reach the voices already playing.
//
// Playback time is the frame loop's unscaled time (Time::UnscaledTime): pausing game time does not pause
// sound, and a headless run is repeatable. A source whose object or component is disabled stops; with
// playOnAwake it starts again each time it is enabled. Main thread only.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource final : public Component {
public:
    ~AudioSource() override;

    bool playOnAwake = true;

    const std::shared_ptr<const AudioClip>& GetClip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip); // stops the source's own voice
    bool GetLoop() const { return loop_; }
    void SetLoop(bool loop);
    bool GetMute() const { return mute_; }
    void SetMute(bool mute);
    float GetVolume() const { return volume_; }
    void SetVolume(float volume); // clamped to 0..1
    float GetPitch() const { return pitch_; }
    void SetPitch(float pitch); // clamped to 0..3

    void Play();
    void Stop();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    bool isPlaying() const;
    float GetTime() const; // seconds into the source's own clip (0 when it is not playing)

    // Pushes the current gain to the voices (the listener's volume changed).
    void Refresh();
    static void RefreshAll();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1;
        double clipPosition = 0; // seconds of clip played up to 'since'
        double since = 0;        // unscaled time at which clipPosition was taken
    };
    double PositionOf(const Voice& v, double now) const;
    bool Ended(const Voice& v, double now) const;
    VoiceParams ParamsFor(const Voice& v, bool loop) const;
    void Prune() const;
    void StopVoice(Voice& v);
    void Rebase(); // folds the elapsed time into the positions (before a pitch change)

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    mutable Voice main_;                  // id 0: not playing
    mutable std::vector<Voice> oneShots_; // ended ones are dropped when next looked at
};

} // namespace Engine

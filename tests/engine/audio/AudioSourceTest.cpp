/*
 * Plays synthetic clips through an AudioSource over a backend that records each voice and mixes
 * into memory. The fixture installs that backend before the source exists; tests then step time
 * with Frames, so a clip's end shows up as an exact frame count. Volume and mute are judged by the
 * samples mixed out, not by reading the properties back. The last test drives SoftwareMixer
 * directly, without scene or frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// A sine of amplitude 0.5 that advances 0.3 radians per sample whatever the rate, so one period is
// about 21 samples. Rounding the length keeps a product just below a whole number from losing a
// sample.
std::shared_ptr<const AudioClip> Tone(const char* name, double seconds, int rate = 1000) {
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.3f * static_cast<float>(i));
    return AudioClip::Create(name, rate, std::move(s));
}

class AudioSourceTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioBackend::SetCurrent(&backend);
        source = GameObject::Create("Se")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void TearDown() override {
        EngineFixture::TearDown(); // sources stop on the recording backend before it goes
        AudioBackend::SetCurrent(nullptr);
    }
    NullAudioBackend backend;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayingEndsWhenTheClipLengthHasPassed) {
    struct Case {
        float pitch;
        int framesUntilEnd; // 60 frames per second; the clip's 0.24 s ends between frame boundaries
    };
    // 0.24 s is 14.4 frames at pitch 1, 7.2 at pitch 2 and 28.8 at pitch 0.5; each rounds up to
    // the frame that passes the end.
    for (const Case c : {Case{1, 15}, Case{2, 8}, Case{0.5f, 29}}) {
        source->SetClip(Tone("SE_CupIn", 0.24));
        source->SetPitch(c.pitch);
        source->Play();
        int frames = 0;
        // The cap turns a source that never ends into a wrong count instead of a hung test.
        while (source->isPlaying() && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilEnd) << "pitch " << c.pitch;
    }
    ASSERT_EQ(backend.GetPlayed().size(), 3u);
    EXPECT_EQ(backend.GetPlayed()[0].clip, "SE_CupIn");
}

TEST_F(AudioSourceTest, LoopingPlaysOnUntilStoppedAndPlayRestarts) {
    source->SetClip(Tone("BGM_Game", 0.1));
    source->SetLoop(true);
    source->Play();
    Frames(57);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->GetTime(), 0.05, 1e-3) << "0.95 s into a 0.1 s loop";

    source->Play(); // restart: the old voice is stopped first
    EXPECT_EQ(backend.StopCount(), 1u);
    EXPECT_NEAR(source->GetTime(), 0, 1e-6);

    // Time runs from the restart: 3 frames are 0.05 s, inside the 0.1 s pass, and 7 are about
    // 0.117 s, past its end.
    source->SetLoop(false); // the loop in progress still plays out
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTakingTheSourcesClip) {
    auto music = Tone("BGM_Title", 0.05);
    source->SetClip(music);
    source->PlayOneShot(Tone("SE_LevelUp", 0.5), 0.5f);
    source->PlayOneShot(Tone("SE_LevelUp", 0.5), 0.5f);
    EXPECT_EQ(source->GetClip(), music);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(backend.GetPlayed().size(), 2u);
    EXPECT_FLOAT_EQ(backend.GetPlayed()[1].params.gain, 0.5f);
    // 31 frames are about 0.517 s, just past the 0.5 s one-shots.
    Frames(31);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(Tone("SE_DiamondGet", 1));
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(AudioSourceTest, MuteVolumeAndDisablingReachThePlayingVoice) {
    source->SetClip(Tone("BGM_Game", 1));
    source->SetLoop(true);
    source->Play();
    // 200 samples at the clip's own rate cover more than nine periods, so the largest one comes
    // close to the true amplitude.
    auto peak = [&] {
        float m = 0;
        for (float v : backend.Mix(200, 1000)) m = std::max(m, std::fabs(v));
        return m;
    };
    EXPECT_NEAR(peak(), 0.5f, 0.02f);
    source->SetVolume(0.5f);
    EXPECT_NEAR(peak(), 0.25f, 0.02f);
    source->SetMute(true);
    EXPECT_EQ(peak(), 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "muted sources keep playing";
    source->SetMute(false);
    AudioListener::SetVolume(0.5f);
    // The gains multiply: 0.5 in the clip, 0.5 on the source, 0.5 on the listener.
    EXPECT_NEAR(peak(), 0.125f, 0.01f);
    AudioListener::SetVolume(1);

    source->GetGameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(peak(), 0.0f);
}

TEST(SoftwareMixerTest, ResamplesAtPitchAndDropsFinishedVoices) {
    SoftwareMixer mixer;
    auto ramp = AudioClip::Create("ramp", 100, {0.0f, 0.1f, 0.2f, 0.3f});
    mixer.Play(1, ramp, {1, 1, false});
    mixer.Play(2, ramp, {0.5f, 1, true});
    // Output at twice the clip's rate: every other sample is interpolated.
    std::vector<float> out(10, 0.0f);
    mixer.Mix(out.data(), 10, 200);
    // At index 7 both voices stand at position 3.5: the one-shot holds its last sample, 0.3, while
    // the loop blends 0.3 with its first sample, 0, and halves it to 0.075, giving 0.375. From
    // index 8 only the loop sounds.
    const float expected[] = {0, 0.075f, 0.15f, 0.225f, 0.3f, 0.375f, 0.45f, 0.375f, 0, 0.025f};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5) << i;
    EXPECT_EQ(mixer.VoiceCount(), 1u) << "the one-shot ran out; the loop stays";
}

} // namespace

#pragma once
// Makes the game's sounds in code: one clip per SoundName entry, named after its enumerator. Struck objects are
// a few decaying modes (wood, metal, glass, plastic) over a filtered noise burst (the contact itself); cues and
// music are simple tuned voices. Music clips are whole bars long and their tails wrap to the start, so they
// loop without a seam.
//
// Deterministic: the same entry gives the same samples in every run and build (noise comes from a seeded
// generator per clip, nothing reads a clock). Mono at SampleRate, peaks at most 0.8.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "presentation/SoundName.h"

class ClipSynth {
public:
    static constexpr int SampleRate = 22050;

    // Null for a value that is no enumerator.
    static std::shared_ptr<const Engine::AudioClip> Make(SoundName::Bgm name);
    static std::shared_ptr<const Engine::AudioClip> Make(SoundName::Se name);
};

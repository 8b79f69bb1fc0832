#pragma once
// The clips the sound manager plays: one music clip per SoundName::Bgm entry and one effect clip per
// SoundName::Se entry, each named exactly like its enumerator and in enumeration order. The game ships no
// audio files, so the pool "loaded" from ResourcePath is made by ClipSynth on first use and kept for the
// process; it is immutable afterwards and the clips are shared with every source that plays them.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundPool {
public:
    static constexpr std::string_view ResourcePath = "SoundPool";

    std::vector<std::shared_ptr<const Engine::AudioClip>> bgm;
    std::vector<std::shared_ptr<const Engine::AudioClip>> se;

    // The process-wide pool; built on the first call (main thread), a few tens of milliseconds.
    static const SoundPool& Load();
    // A fresh pool, independent of the shared one (tests, tools).
    static SoundPool Build();

    // The first clip with that name; null when none.
    static std::shared_ptr<const Engine::AudioClip>
    Find(const std::vector<std::shared_ptr<const Engine::AudioClip>>& clips, std::string_view name);
    std::size_t MemoryBytes() const; // sample data of every clip
};

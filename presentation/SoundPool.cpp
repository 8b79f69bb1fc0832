/*
 * Builds the clip lists from the sound name tables, shares one pool across the process, and looks
 * clips up by name.
 */
#include "presentation/SoundPool.h"

#include "engine/base/Log.h"
#include "presentation/ClipSynth.h"
#include "presentation/SoundName.h"

SoundPool SoundPool::Build() {
    SoundPool pool;
    // The index is cast to the enumerator, so the name table must stay in enumerator order without
    // gaps.
    for (std::size_t i = 0; i < SoundName::BgmNames.size(); ++i)
        pool.bgm.push_back(ClipSynth::Make(static_cast<SoundName::Bgm>(i)));
    for (std::size_t i = 0; i < SoundName::SeNames.size(); ++i)
        pool.se.push_back(ClipSynth::Make(static_cast<SoundName::Se>(i)));
    return pool;
}

const SoundPool& SoundPool::Load() {
    // A static local: the build and its log line happen once, on the first call.
    static const SoundPool pool = [] {
        SoundPool built = Build();
        Engine::Log::Debug(std::string(ResourcePath) + ": " + std::to_string(built.bgm.size()) + " music and " +
                           std::to_string(built.se.size()) + " effect clips, " +
                           std::to_string(built.MemoryBytes() / 1024) + " KiB");
        return built;
    }();
    return pool;
}

std::shared_ptr<const Engine::AudioClip>
SoundPool::Find(const std::vector<std::shared_ptr<const Engine::AudioClip>>& clips, std::string_view name) {
    if (name.empty()) return nullptr;
    for (const auto& clip : clips)
        if (clip && clip->GetName() == name) return clip;
    return nullptr;
}

std::size_t SoundPool::MemoryBytes() const {
    std::size_t bytes = 0;
    for (const auto* list : {&bgm, &se})
        for (const auto& clip : *list)
            if (clip) bytes += clip->GetSampleCount() * sizeof(float);
    return bytes;
}

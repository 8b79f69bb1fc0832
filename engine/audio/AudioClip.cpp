/*
 * Builds the immutable clips. Create repairs the sample rate before construction because GetLength
 * divides by it; the public constructor makes no such check, so clips should come from Create.
 */
#include "engine/audio/AudioClip.h"

#include "engine/base/Log.h"

namespace Engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate, std::vector<float> samples) {
    if (sampleRate <= 0) {
        Log::Error("AudioClip " + name + ": sample rate " + std::to_string(sampleRate) + " replaced by 44100");
        sampleRate = 44100;
    }
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(samples));
}

} // namespace Engine

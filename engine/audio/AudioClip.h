#pragma once
// A sound: mono float samples (-1..1) at a sample rate. Clips are immutable once made and shared between the
// sources that play them and the backend that mixes them (which may hold one past its source's lifetime).
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    // A sample rate of 0 or less is replaced by 44100 (and logged): a clip always has a finite length.
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& GetName() const { return name_; }
    int GetFrequency() const { return sampleRate_; } // samples per second
    std::size_t GetSampleCount() const { return samples_.size(); }
    const std::vector<float>& GetSamples() const { return samples_; }
    double GetLength() const { return static_cast<double>(samples_.size()) / sampleRate_; } // seconds

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

} // namespace Engine

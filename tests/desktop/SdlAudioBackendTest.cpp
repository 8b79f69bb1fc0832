#include "engine/backend/desktop/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

using namespace Engine;

namespace {

std::shared_ptr<const AudioClip> Tone(float seconds, float amplitude) {
    const int rate = 44100;
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * 3.14159265f * 440 * i / rate);
    return AudioClip::Create("Tone", rate, std::move(s));
}

// SDL's disk driver writes what the device would play; the file tells what was mixed.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() / ("tossway-audio-" + std::to_string(::getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        std::filesystem::remove(path);
    }
    float Peak() {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        float peak = 0;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, &bytes[i], 4);
            peak = std::max(peak, std::fabs(v));
        }
        return peak;
    }
    std::filesystem::path path;
};

TEST_F(SdlAudioBackendTest, MixesPlayingVoicesAtTheirGain) {
    SdlAudioBackend audio;
    if (!audio.Open()) GTEST_SKIP() << "SDL has no disk audio driver here";
    EXPECT_GT(audio.SampleRate(), 0);
    VoiceParams params;
    params.gain = 0.5f;
    audio.Play(1, Tone(0.3f, 0.8f), params);
    audio.Play(2, Tone(0.3f, 0.8f), {});
    audio.Stop(2);  // stopped before it was heard
    audio.Stop(99); // unknown voices are ignored
    // The 0.3 s clip runs out and its voice is dropped; the device's thread decides when, so wait for it (with
    // a generous limit for a loaded machine) rather than for a fixed time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.VoiceCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(audio.VoiceCount(), 0u);
    audio.Close();
    EXPECT_NEAR(Peak(), 0.4f, 0.03f);
}

TEST_F(SdlAudioBackendTest, AMissingDeviceIsALogLineNotAFailure) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    SdlAudioBackend audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_TRUE(log.Contains("playing silently"));
    EXPECT_TRUE(log.errors().empty());
    audio.Play(1, Tone(0.1f, 0.5f), {}); // still safe to use
    audio.Stop(1);
}

} // namespace

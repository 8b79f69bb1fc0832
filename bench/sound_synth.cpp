// The sound layer's costs: synthesising every clip (once per process, at the first use of the sound manager)
// and one effect request through the manager into the recording backend (a cup-in, a tap).
#include <benchmark/benchmark.h>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Scene.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundPool.h"

namespace {

void BM_BuildSoundPool(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        SoundPool pool = SoundPool::Build();
        bytes = pool.MemoryBytes();
        benchmark::DoNotOptimize(pool);
    }
    state.counters["KiB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_BuildSoundPool)->Unit(benchmark::kMillisecond);

void BM_PlaySe(benchmark::State& state) {
    Engine::NullAudioBackend backend;
    Engine::AudioBackend::SetCurrent(&backend);
    Engine::SceneManager::RegisterScene("Game", [](Engine::Scene&) {});
    Engine::SceneManager::LoadSceneImmediate("Game");
    SoundManager& manager = SoundManager::Instance();
    int i = 0;
    for (auto _ : state) {
        manager.PlaySe(static_cast<SoundName::Se>(i++ % 29));
        if (i % 1024 == 0) backend.Clear(); // keeps the recorder's own trimming out of the figure
    }
    Engine::SceneManager::Shutdown();
    Engine::AudioBackend::SetCurrent(nullptr);
}
BENCHMARK(BM_PlaySe);

} // namespace

BENCHMARK_MAIN();

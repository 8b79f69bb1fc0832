// The device store's write path: one Save() of 100 changed keys (the worst a frame's automatic save or a
// pause save sees), and opening a store of 1,000 keys (start-up). The store lives in the system temp
// directory, so the figure includes the WAL fsync of that disk.
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

class ScratchDir {
public:
    ScratchDir() {
        std::string templ = (fs::temp_directory_path() / "tossway-kvbench-XXXXXX").string();
        if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        path_ = templ;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File() const { return (path_ / "prefs.sqlite3").string(); }

private:
    fs::path path_;
};

// Keys shaped like the game's: a few ints, a float and long master-copy strings.
void Change(Engine::KeyValueStore& store, int keys, int round) {
    for (int k = 0; k < keys; ++k) {
        const std::string key = "BenchKey" + std::to_string(k) + "Save";
        switch (k % 3) {
        case 0:
            store.SetInt(key, round * 31 + k);
            break;
        case 1:
            store.SetFloat(key, static_cast<float>(round) * 0.25f + static_cast<float>(k));
            break;
        default:
            store.SetString(key, std::to_string(round) + "_" + std::string(200, 'a' + static_cast<char>(k % 26)));
        }
    }
}

void BM_Save100ChangedKeys(benchmark::State& state) {
    Engine::Log::SetEchoToStderr(false);
    ScratchDir dir;
    Engine::KeyValueStore store;
    if (!store.Open(dir.File())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    Change(store, 300, 0); // a store that already holds more than is changed
    store.Save();
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Change(store, 100, round++);
        state.ResumeTiming();
        store.Save();
    }
    if (store.HasUnsavedChanges()) state.SkipWithError("a save failed");
}
BENCHMARK(BM_Save100ChangedKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open1000Keys(benchmark::State& state) {
    Engine::Log::SetEchoToStderr(false);
    ScratchDir dir;
    {
        Engine::KeyValueStore store;
        store.Open(dir.File());
        Change(store, 1000, 0);
    }
    for (auto _ : state) {
        Engine::KeyValueStore store;
        if (!store.Open(dir.File())) state.SkipWithError("cannot open the store");
        benchmark::DoNotOptimize(store.GetInt("BenchKey0Save"));
    }
}
BENCHMARK(BM_Open1000Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

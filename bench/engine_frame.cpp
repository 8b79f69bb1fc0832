// The engine's own cost of one frame: 2,000 objects, 200 components with an Update, 100 routines waiting.
#include <benchmark/benchmark.h>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"

namespace {

using namespace Engine;

struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += Time::DeltaTime() * 90.0f;
        GetTransform().SetLocalEulerAngles({0, angle, 0});
    }
};

struct Waiter : Component {
    void Start() override { StartCoroutine(Loop()); }
    Routine Loop() {
        // The loop never ends, so the routine count stays constant. A wait of 1000 s spans about
        // 60,000 frames, so resuming is rare and the cost measured is that of waiting routines.
        for (;;) co_await WaitForSeconds{1000.0f};
    }
};

void BM_EngineFrame(benchmark::State& state) {
    SceneManager::RegisterScene("Bench", [](Scene&) {
        for (int room = 0; room < 20; ++room) {
            GameObject* r = GameObject::Create("Room" + std::to_string(room));
            // 99 items plus their room make 100 objects, and 20 rooms make 2,000.
            for (int i = 0; i < 99; ++i) {
                GameObject* o = GameObject::Create("Item" + std::to_string(i), r);
                // Numbers the items 0 to 1979 across rooms: 0 to 199 spin, 200 to 299 wait, and
                // the rest are plain objects.
                const int n = room * 99 + i;
                if (n < 200)
                    o->AddComponent<Spinner>();
                else if (n < 300)
                    o->AddComponent<Waiter>();
            }
        }
    });
    SceneManager::LoadSceneImmediate("Bench");
    // Run outside the timed loop so that starting the 100 coroutines is not measured.
    Runtime::Frame(1.0 / 60.0); // Start
    for (auto _ : state) Runtime::Frame(1.0 / 60.0);
    // Both counters are read before the shutdown calls below, while the scene and its routines
    // still exist.
    state.counters["objects"] = static_cast<double>(SceneManager::GetActiveScene()->ObjectCount());
    state.counters["routines"] = static_cast<double>(RoutineScheduler::RunningCount());
    SceneManager::Shutdown();
    RoutineScheduler::Shutdown();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

// One whole frame of a Game scene: the controller with every manager, 5 owned cups paying automatically, 30
// balls in flight bouncing in a closed room, physics included. The scene is the play tests' hand-built one.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "tests/play/PlaySceneBuilder.h"

namespace {

using namespace Engine;

void Wall(Vector3 position, Vector3 size) {
    GameObject* o = GameObject::Create("Wall");
    o->GetTransform().SetPosition(position);
    o->AddComponent<BoxCollider>()->SetSize(size);
}

int InFlight(const BallThrow& t) {
    int n = 0;
    for (const auto& h : t.BallCloneList) n += h && h->IsMove ? 1 : 0;
    return n;
}

void BM_GameFrame(benchmark::State& state) {
    PlayTest::ResetWorld();
    PlayTest::OwnCups(5, 3, 1.5f);
    PlayTest::PlayScene scene;
    SceneManager::RegisterScene("BenchGame", [&scene](Scene&) {
        scene = PlayTest::BuildPlayScene(5);
        // A closed room around the first cup: the balls bounce off floor, walls and ceiling.
        Wall({0, -0.5f, 0}, {12, 1, 12});
        Wall({0, 6.5f, 0}, {12, 1, 12});
        Wall({-6.5f, 3, 0}, {1, 8, 12});
        Wall({6.5f, 3, 0}, {1, 8, 12});
        Wall({0, 3, -6.5f}, {12, 8, 1});
        Wall({0, 3, 6.5f}, {12, 8, 1});
    });
    SceneManager::LoadSceneImmediate("BenchGame");
    Runtime::Frame(1.0 / 60);
    int thrown = 0;
    auto refill = [&] {
        while (InFlight(*scene.ballThrow) < 30) {
            const float a = static_cast<float>(thrown++ % 30) * 0.21f;
            scene.ballThrow->ThrowAction({std::sin(a) * 4, 6, std::cos(a) * 4}, {0, 2, -2}, 1, false);
        }
    };
    refill();
    for (int i = 0; i < 30; ++i) Runtime::Frame(1.0 / 60); // the first contacts and payouts are under way
    for (auto _ : state) {
        refill();
        Runtime::Frame(1.0 / 60);
    }
    state.counters["inFlight"] = InFlight(*scene.ballThrow);
    state.counters["autoCups"] = [&] {
        int n = 0;
        for (Cup* c : scene.cups) n += c->isAuto ? 1 : 0;
        return n;
    }();
    PlayTest::ResetWorld();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

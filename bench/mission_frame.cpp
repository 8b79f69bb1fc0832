// The per-frame mission evaluation (MissionUpdate) for each kind of goal, idle and with the progress changing
// every frame (the redraw of name, description, count, fill and reward); and one whole frame of the real Game
// scene with every screen built (header, mission, stage select, best rates, tutorial and the rest).
#include <benchmark/benchmark.h>

#include "content/GameScene.h"
#include "data/SaveData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/Cup.h"
#include "tests/play/PlaySceneBuilder.h"

namespace {

using namespace Engine;

void BM_MissionUpdate(benchmark::State& state) {
    const auto type = static_cast<MissionType>(state.range(0));
    const bool changing = state.range(1) != 0;
    PlayTest::ResetWorld();
    PlayTest::OwnCups(1, 1, 1);
    UserData::BallGetList = {BallData(1)};
    MstData::MissionMsts = {MissionMst(1, static_cast<int>(type), 1 << 30, 1, 3, "名前φName", "説明φText")};
    PlayTest::PlayScene scene;
    SceneManager::RegisterScene("BenchMission", [&scene](Scene&) {
        scene = PlayTest::BuildPlayScene(1);
        MissionManager* m = scene.missionManager;
        m->missionNameText = GameObject::Create("Name")->AddComponent<Text>();
        m->missionDesText = GameObject::Create("Des")->AddComponent<Text>();
        m->missionCountText = GameObject::Create("Count")->AddComponent<Text>();
        m->rewardCountText = GameObject::Create("Reward")->AddComponent<Text>();
        m->progressCountImage = GameObject::Create("Fill")->AddComponent<Image>();
        m->rewardGetButton = GameObject::Create("RewardGetButton")->AddComponent<Button>();
    });
    SceneManager::LoadSceneImmediate("BenchMission");
    Runtime::Frame(1.0 / 60);
    MissionManager* m = scene.missionManager;
    int level = 1;
    for (auto _ : state) {
        if (changing) {
            if (type == MissionType::CupLevel)
                UserData::CupLevelList[0].level = ++level;
            else if (type == MissionType::GetBallCount)
                UserData::BallGetList.push_back(BallData(2));
            else
                m->MissionValueAdd(type, 1);
        }
        m->MissionUpdate();
        benchmark::DoNotOptimize(m->missionOldValue);
    }
}
BENCHMARK(BM_MissionUpdate)
    ->ArgNames({"type", "changing"})
    ->ArgsProduct({{static_cast<int>(MissionType::ThrowCount), static_cast<int>(MissionType::CupLevel),
                    static_cast<int>(MissionType::GetBallCount)},
                   {0, 1}});

// The Game scene as the game builds it, at rest in room 1 (no ball in flight), with a mission active.
void BM_GameSceneFrame(benchmark::State& state) {
    PlayTest::ResetWorld();
    UserData::SetNewPlayerItems();
    SaveData::SetTutorialCheck(1, 1);
    Content::RegisterGameScene();
    SceneManager::LoadSceneImmediate("Game");
    for (int i = 0; i < 30; ++i) Runtime::Frame(1.0 / 60);
    for (auto _ : state) Runtime::Frame(1.0 / 60);
    PlayTest::ResetWorld(); // the scene goes before the process's singletons do
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

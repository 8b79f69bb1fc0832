// The memory-point shop: one frame of the real Game scene with the shop built (5 level-up rows, 21 stage object
// rows, 12 ball rows, 2 skill rows) with the shop closed (/0) and open on each page (/1 balls, /2 cup level-up,
// /3 stage objects) — the whole engine step with the shop's per-frame updates; and one level-up through the
// list (the cheapest-cup search, the quick button and every row redrawn, the pooled effect started); and one room
// switch of the stage object page (the drop-down rebuilt, the 21 object rows redrawn and sorted), which the frame
// never runs: the page redraws only on a purchase, a room switch or a change of the memory points.
#include <benchmark/benchmark.h>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "play/EffectBase.h"
#include "play/GameController.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/StageObjePurchase.h"
#include "state/Wallet.h"

namespace {

using namespace Engine;

// Every room owned, so every level-up row and every room's objects are live.
void StartGame() {
    KeyValueStore::Instance().DeleteAll();
    Clock::UseVirtualClock(DateTime(2026, 1, 1, 12, 0, 0));
    MstData::ResetToBuiltIn();
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    UserData::CupLevelList.clear();
    for (const CupMst& cup : MstData::CupMsts) UserData::CupLevelList.emplace_back(cup.cupId, 3);
    for (int id = 1; id <= 12; id += 3) UserData::BallGetList.emplace_back(id + 1);
    GameController::ResetCounters();
    Content::RegisterGameScene();
    SceneManager::LoadSceneImmediate("Game");
    for (int i = 0; i < 3; ++i) Runtime::Frame(1.0 / 60);
    Wallet::GamePoint = 1e12;
}

void BM_CoreItemShopFrame(benchmark::State& state) {
    StartGame();
    const int page = static_cast<int>(state.range(0));
    if (page > 0) {
        GameProgressSteps::Of(GameController::instance)->coreItemShopManager->TabChange(page);
        GameObject::FindIncludingInactive("Canvas/Dialogs/ShopDialog")->SetActive(true);
    }
    for (int i = 0; i < 30; ++i) Runtime::Frame(1.0 / 60);
    for (auto _ : state) Runtime::Frame(1.0 / 60);
    SceneManager::Shutdown();
    KeyValueStore::Instance().DeleteAll();
}
BENCHMARK(BM_CoreItemShopFrame)
    ->ArgName("page")
    ->DenseRange(0, 3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_CupLevelUp(benchmark::State& state) {
    StartGame();
    GameProgressSteps::Of(GameController::instance)->coreItemShopManager->TabChange(CoreItemShopManager::LevelUpPage);
    GameObject::FindIncludingInactive("Canvas/Dialogs/ShopDialog")->SetActive(true);
    Runtime::Frame(1.0 / 60);
    CupLevelUpManager* levelUp = GameProgressSteps::Of(GameController::instance)->cupLevelUpManager.Get();
    for (auto _ : state) {
        UserData::CupLevelList[0].level = 1; // the same real level-up every time
        Wallet::GamePoint = 1e12;
        levelUp->CupLevelUp(1);
        state.PauseTiming(); // the effect's run ends (as it does 0.6 s later in play), so the pool reuses it
        for (EffectBase* e : levelUp->levelUpEffectList) e->GetGameObject()->SetActive(false);
        state.ResumeTiming();
    }
    state.counters["effects"] = static_cast<double>(levelUp->levelUpEffectList.size());
    SceneManager::Shutdown();
    KeyValueStore::Instance().DeleteAll();
}
BENCHMARK(BM_CupLevelUp)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_StageObjeRoomSwitch(benchmark::State& state) {
    StartGame();
    GameProgressSteps::Of(GameController::instance)->coreItemShopManager->TabChange(CoreItemShopManager::StageObjePage);
    GameObject::FindIncludingInactive("Canvas/Dialogs/ShopDialog")->SetActive(true);
    Runtime::Frame(1.0 / 60);
    StageObjePurchase* page = GameProgressSteps::Of(GameController::instance)->stageObjePurchase.Get();
    int room = 1;
    for (auto _ : state) {
        room = room == 1 ? 2 : 1; // both owned: every switch redraws
        page->AddObjeStageChange(room);
    }
    state.counters["rows"] = static_cast<double>(page->objePurchaceButtonList.size());
    SceneManager::Shutdown();
    KeyValueStore::Instance().DeleteAll();
}
BENCHMARK(BM_StageObjeRoomSwitch)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

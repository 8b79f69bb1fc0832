// One frame of the real Game scene with both shops built (the memory-point shop and the diamond shop with its
// six ticket rows and 21 decoration rows), in three states: every shop closed, the diamond shop open on the
// diamond page with the free-diamond count-down running, and open on the interior page with the decoration
// sale counting down. The frame is the whole engine step (input, physics, every Update, layout).
#include <benchmark/benchmark.h>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "play/GameController.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/DiamondShopManager.h"
#include "progression/GameProgressSteps.h"
#include "state/Wallet.h"

namespace {

using namespace Engine;

enum State { Closed = 0, DiamondPage = 1, InteriorPage = 2 };

void BM_DiamondShopFrame(benchmark::State& state) {
    KeyValueStore::Instance().DeleteAll();
    Clock::UseVirtualClock(DateTime(2026, 1, 1, 12, 0, 0));
    MstData::ResetToBuiltIn();
    MstData::TimeTicketMsts = {{1, 1, 3600, 10}, {2, 1, 7200, 30}, {3, 1, 28800, 90},
                               {4, 2, 3, 15},    {5, 2, 10, 40},   {6, 2, 30, 100}};
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    GameController::ResetCounters();
    Wallet::Diamond = 30;
    DiamondShopManager::AdDiamondIntervalTime = 1800;
    DiamondShopManager::AdDiamondLastUseTime = DateTime(2026, 1, 1, 11, 50, 0); // waiting: counting down
    SaveData::SetIsObjePurChaseSale(1);
    SaveData::SetObjePurChaseSaleStartTime(DateTime(2026, 1, 1, 2, 0, 0).ToString());
    Content::RegisterGameScene();
    SceneManager::LoadSceneImmediate("Game");
    for (int i = 0; i < 3; ++i) Runtime::Frame(1.0 / 60);
    const int which = static_cast<int>(state.range(0));
    if (which != Closed) {
        GameObject::FindIncludingInactive("Canvas/Dialogs/DiamondShopDialog")->SetActive(true);
        GameProgressSteps::Of(GameController::instance)
            ->diamondItemShopManager->TabChange(which == DiamondPage ? 1 : 2);
    }
    for (int i = 0; i < 30; ++i) Runtime::Frame(1.0 / 60);
    for (auto _ : state) Runtime::Frame(1.0 / 60);
    SceneManager::Shutdown();
    KeyValueStore::Instance().DeleteAll();
}
BENCHMARK(BM_DiamondShopFrame)
    ->ArgName("page")
    ->Arg(Closed)
    ->Arg(DiamondPage)
    ->Arg(InteriorPage)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

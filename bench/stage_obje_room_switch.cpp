// The memory-point shop's stage object page: one room switch (the drop-down rebuilt, the 21 object rows redrawn
// and sorted), in the real Game scene with every room owned and the page shown. The shop's frame benchmark
// (core_item_shop_frame) never runs this: the page redraws only on a purchase, a room switch or a change of the
// memory points.
#include <benchmark/benchmark.h>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "play/GameController.h"
#include "progression/CoreItemShopManager.h"
#include "progression/StageObjePurchase.h"
#include "state/Wallet.h"

namespace {

using namespace Engine;

void BM_StageObjeRoomSwitch(benchmark::State& state) {
    KeyValueStore::Instance().DeleteAll();
    Clock::UseVirtualClock(DateTime(2026, 1, 1, 12, 0, 0));
    MstData::ResetToBuiltIn();
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    UserData::CupLevelList.clear();
    for (const CupMst& cup : MstData::CupMsts) UserData::CupLevelList.emplace_back(cup.cupId, 3);
    for (int id = 1; id <= 12; id += 3) UserData::BallGetList.emplace_back(id + 1); // as the shop's frame benchmark
    GameController::ResetCounters();
    Content::RegisterGameScene();
    SceneManager::LoadSceneImmediate("Game");
    for (int i = 0; i < 3; ++i) Runtime::Frame(1.0 / 60);
    Wallet::GamePoint = 1e12;
    // The shop's managers sit on the controller's object.
    GameObject* managers = GameController::instance->GetGameObject();
    managers->GetComponent<CoreItemShopManager>()->TabChange(CoreItemShopManager::StageObjePage);
    GameObject::FindIncludingInactive("Canvas/Dialogs/ShopDialog")->SetActive(true);
    Runtime::Frame(1.0 / 60);
    auto* page = managers->GetComponent<StageObjePurchase>();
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

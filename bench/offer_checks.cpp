// The per-frame checks of the timed offers: the point-get marker's check (every frame, from the controller) and
// the layout of an open skill-use dialog (every frame while it is open), each in its common and its costliest
// case. Target: ≤ 2 µs each.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"
#include "progression/SkillUseLayout.h"
#include "state/GameClock.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneBuilder.h"

namespace {

using namespace Engine;

// The marker's check. state.range(0): 0 the marker is already shown (the check is over until the next reset),
// 1 an offer is an hour away (the clock is read and compared every frame).
void BM_PointGetTimeCheck(benchmark::State& state) {
    PlayTest::ResetWorld();
    SceneManager::RegisterScene("Bench", [](Scene&) {});
    SceneManager::LoadSceneImmediate("Bench");
    GameController::IsTimeCommunicationSuccess = true;
    GameController::ChoiseCupId = 1;
    GameObject* dialog = GameObject::Create("PointGetVideoDialog");
    auto* m = dialog->AddComponent<PointGetVideoManager>();
    for (int i = 0; i < 5; ++i) m->modelTrackingUis.push_back(GameObject::Create("Marker"));
    m->shopMoveButton = GameObject::Create("Shop", dialog);
    m->useTicketButton = GameObject::Create("Ticket", dialog);
    m->ticketValueText = GameObject::Create("Count", m->useTicketButton)->AddComponent<Text>();
    m->Initialize();
    PointGetVideoManager::LastPointGetVideoCheckTime = GameClock::NowTime();
    m->TimeCheck = state.range(0) == 1;
    for (auto _ : state) {
        m->TimeCheckUpdate();
        benchmark::DoNotOptimize(m->secondCheck);
    }
    PointGetVideoManager::LastPointGetVideoCheckTime = {};
    PlayTest::ResetWorld();
}
BENCHMARK(BM_PointGetTimeCheck)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// The open boost dialog's layout. state.range(0): 0 the free use is open, 1 the count-down runs (its text is
// rebuilt every frame; the clock advances a frame each time, so the text changes once a second).
void BM_SkillCheckTime(benchmark::State& state) {
    PlayTest::ResetWorld();
    SceneManager::RegisterScene("Bench", [](Scene&) {});
    SceneManager::LoadSceneImmediate("Bench");
    GameObject* dialog = GameObject::Create("PointBoostDialog");
    auto* boost = dialog->AddComponent<PointBoostManger>();
    boost->useServisButtonParent = GameObject::Create("Free", dialog);
    boost->videoCheckButtonParent = GameObject::Create("Video", dialog);
    boost->shopMoveButton = GameObject::Create("Shop", boost->videoCheckButtonParent);
    boost->useTicketButton = GameObject::Create("Ticket", boost->videoCheckButtonParent);
    boost->ticketValueText = GameObject::Create("Count", boost->useTicketButton)->AddComponent<Text>();
    boost->timeCountText = GameObject::Create("Time", boost->videoCheckButtonParent)->AddComponent<Text>();
    Wallet::VideoTicket = 3;
    const DateTime start(2026, 1, 1, 12, 0, 0);
    const DateTime lastUse = state.range(0) == 1 ? start : start.AddSeconds(-700);
    DateTime now = start;
    for (auto _ : state) {
        SkillUseLayout::CheckTime(*boost, lastUse, now);
        now = now.AddSeconds(1.0 / 60);
        if ((now - start).TotalSeconds() > 590) now = start;
    }
    PlayTest::ResetWorld();
}
BENCHMARK(BM_SkillCheckTime)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();

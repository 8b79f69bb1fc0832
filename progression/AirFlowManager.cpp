#include "progression/AirFlowManager.h"

#include "engine/core/GameObject.h"
#include "play/GameController.h"
#include "progression/DiamondShopManager.h"
#include "progression/SkillUseLayout.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

void AirFlowManager::CheckTime() { SkillUseLayout::CheckTime(*this, AirFlowLastUseTime, GameClock::NowTime()); }

void AirFlowManager::ShowVideo() { gameController->AirFlowVideoShow(); }

void AirFlowManager::UseTicket() {
    if (Wallet::VideoTicket < 1) return; // the button is hidden then; a stale tap sends nothing
    AirFlowReward(true, false);
}

void AirFlowManager::StartAirFlow() {
    // The dialog may still show the free button for a frame after the span was used; the controller asks the
    // server's clock again before it stamps anything.
    if (!SkillUseLayout::IsFree(AirFlowLastUseTime, GameClock::NowTime())) return;
    AirFlowReward(false, false);
}

void AirFlowManager::AirFlowReward(bool useTicket, bool videoCheck) {
    gameController->AirFlowResultCheck(useTicket, videoCheck, SkillSecond).Forget();
}

void AirFlowManager::ShopMove() {
    myDialog->SetActive(false);
    shopManger->ShopMove(1);
}

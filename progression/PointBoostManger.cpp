#include "progression/PointBoostManger.h"

#include "engine/core/GameObject.h"
#include "play/GameController.h"
#include "progression/DiamondShopManager.h"
#include "progression/SkillUseLayout.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

void PointBoostManger::CheckTime() { SkillUseLayout::CheckTime(*this, BoostLastUseTime, GameClock::NowTime()); }

void PointBoostManger::ShowVideo() { gameController->AutoThrowBoostVideoShow(); }

void PointBoostManger::UseTicket() {
    if (Wallet::VideoTicket < 1) return; // the button is hidden then; a stale tap sends nothing
    BoostReward(true, false);
}

void PointBoostManger::StartBoost() {
    // The dialog may still show the free button for a frame after the span was used; the controller asks the
    // server's clock again before it stamps anything.
    if (!SkillUseLayout::IsFree(BoostLastUseTime, GameClock::NowTime())) return;
    BoostReward(false, false);
}

void PointBoostManger::BoostReward(bool useTicket, bool videoCheck) {
    gameController->AutoThrowBoostVideoResultCheck(useTicket, videoCheck, SkillSecond).Forget();
}

void PointBoostManger::ShopMove() {
    myDialog->SetActive(false);
    shopManger->ShopMove(1);
}

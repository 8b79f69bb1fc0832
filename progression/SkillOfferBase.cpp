#include "progression/SkillOfferBase.h"

#include "engine/core/GameObject.h"
#include "play/GameController.h"
#include "progression/DiamondShopManager.h"
#include "progression/SkillUseLayout.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

SkillOfferBase::SkillOfferBase(int skillId, Engine::DateTime& lastUseTime, Requests requests)
    : lastUseTime_(lastUseTime), requests_(requests) {
    this->skillId = skillId;
}

void SkillOfferBase::ShowVideo() { requests_.videoShow(*gameController); }

void SkillOfferBase::Reward(bool useTicket, bool videoCheck) {
    requests_.resultCheck(*gameController, useTicket, videoCheck, SkillSecond).Forget();
}

void SkillOfferBase::CheckTime() { SkillUseLayout::CheckTime(*this, lastUseTime_, GameClock::NowTime()); }

void SkillOfferBase::UseTicket() {
    if (Wallet::VideoTicket < 1) return; // the button is hidden then; a stale tap sends nothing
    Reward(true, false);
}

void SkillOfferBase::StartFree() {
    // The dialog may still show the free button for a frame after the span was used; the controller asks the
    // server's clock again before it stamps anything.
    if (!SkillUseLayout::IsFree(lastUseTime_, GameClock::NowTime())) return;
    Reward(false, false);
}

void SkillOfferBase::ShopMove() {
    myDialog->SetActive(false);
    shopManger->ShopMove(1);
}

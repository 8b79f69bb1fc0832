/*
 * Passes the controller's start, update and event calls on to the shop, mission, idle-earnings and
 * dialog managers wired as handles. CheckWiring has to hold before the other steps run, since they
 * follow the required handles without a null test; only pointGetVideoDialog is tested at each use.
 * StartShops also sets the idle cap, so it belongs before IdleEarningsCheck, which measures the
 * absence against that cap.
 */
#include "progression/GameProgressSteps.h"

#include "engine/core/RequiredFields.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "progression/AirFlowManager.h"
#include "progression/BestRateDialog.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/LeaveAloneManager.h"
#include "progression/MissionManager.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"
#include "progression/SkillUseLayout.h"
#include "progression/StageObjePurchase.h"
#include "progression/StageSelectManager.h"
#include "progression/TutorialManager.h"
#include "progression/UtilityTabManager.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

// The dynamic_cast turns a progress object of another type into null, so callers have to test the
// result.
GameProgressSteps* GameProgressSteps::Of(const GameController* controller) {
    return controller ? dynamic_cast<GameProgressSteps*>(controller->progress.Get()) : nullptr;
}

bool GameProgressSteps::CheckWiring() {
    // pointGetVideoDialog is optional: its steps do nothing without it.
    return ENGINE_REQUIRE_FIELDS(tutorialManager, missionManager, coreItemShopManager, diamondItemShopManager,
                                 diamondItemShopTab, memoryPointItemShopTab, stageSelectManager, bestRateDialog,
                                 cupLevelUpManager, stageObjePurchase, airFlowGetVideoDialog, pointBoostVidelDialog,
                                 leaveAloneManager);
}

void GameProgressSteps::StartSkills(GameController& c) const {
    airFlowGetVideoDialog->Initialize();
    pointBoostVidelDialog->Initialize();
}

void GameProgressSteps::StartStageDialogs(GameController& c) const {
    cupLevelUpManager->Initialize(&c, c.stageManager.Get());
    stageSelectManager->Initialize(c.stageManager.Get());
    bestRateDialog->Initialize(&c, c.stageManager.Get());
}

void GameProgressSteps::StartShops(GameController& c) const {
    leaveAloneManager->leaveAloneMaxTime = leaveAloneManager->defaultTime;
    // Adds the stage's active objects and decorations to the cap, so the stage manager must
    // already hold its objects, or the cap comes out at defaultTime alone.
    LeaveAloneSet(c, c.stageManager->ActiveObjectCount(), c.stageManager->ActiveDecorationObjectCount());
    diamondItemShopManager->Initialize(&c, c.stageManager.Get());
    diamondItemShopManager->TabChange(1);
    coreItemShopManager->ShopManagerStart(c.stageManager.Get());
    memoryPointItemShopTab->Initialize();
    diamondItemShopTab->Initialize();
}

void GameProgressSteps::StartMissions(GameController& c) const { missionManager->Initialize(); }

void GameProgressSteps::StartTutorial(GameController& c) const {
    tutorialManager->Initialize();
    TutorialSet(c, 1);
}

void GameProgressSteps::IdleEarningsCheck(GameController& c) const {
    // Measures with the game's clock, which LeaveAloneManager syncs whenever the server answers
    // it, so later checks work from the corrected time.
    leaveAloneManager->IsGetCheck(GameClock::NowTime());
}

void GameProgressSteps::IdleEarningsServerCheck(GameController& c) const {
    // Not awaited: the caller goes on at once, and the offer may shrink or close later, when the
    // answer arrives.
    leaveAloneManager->ServerCheck().Forget(); // the server's time narrows what the device clock offered
}

void GameProgressSteps::UpdateShops(GameController& c) const {
    diamondItemShopManager->DiamondItemShopUpdate();
    coreItemShopManager->CoreItemShopUpdate();
    cupLevelUpManager->CupLevelUpManagerUpdate();
    stageSelectManager->StageSelectUpdate();
    memoryPointItemShopTab->TabUpdate();
    diamondItemShopTab->TabUpdate();
}

void GameProgressSteps::UpdateMissions(GameController& c) const {
    missionManager->MissionUpdate();
    // A raised flag is handled once and then lowered, so several level-ups before this step lead
    // to a single LevelUpPointCheck.
    if (Wallet::levelUpCheclFlag) {
        cupLevelUpManager->LevelUpPointCheck();
        Wallet::levelUpCheclFlag = false;
    }
}

void GameProgressSteps::MissionValueAdd(GameController& c, std::initializer_list<MissionType> missionTypes,
                                        int value) const {
    missionManager->MissionValueAdd(missionTypes, value);
}

// Zero leaves the bound cup as it is, because CheckCupSet returns on 0. The new level reaches the
// mission through the next MissionUpdate, which reads it from the user's cup list.
void GameProgressSteps::CupLevelledUp(GameController& c) const { missionManager->CheckCupSet(0); }

void GameProgressSteps::TutorialSet(GameController& c, int tutorialId) const {
    tutorialManager->TutorialOpenOnly(tutorialId);
}

void GameProgressSteps::LeaveAloneSet(GameController& c, int objectCount, int payObjectCount) const {
    leaveAloneManager->LeaveAloneSet(objectCount, payObjectCount);
}

void GameProgressSteps::ResetStageSelectDialog(GameController& c) const { stageSelectManager->SetStageSelectDialog(); }

void GameProgressSteps::RedrawBestRateDialog(GameController& c) const { bestRateDialog->Redraw(); }

void GameProgressSteps::LocalizeReset(GameController& c) const {
    diamondItemShopManager->AdDiamondButtonSet();
    bestRateDialog->Redraw();
}

void GameProgressSteps::MemoryPointsChanged(GameController& c) const { stageObjePurchase->TextColorSet(); }

void GameProgressSteps::PointGetVideoStart(GameController& c) const {
    if (pointGetVideoDialog) pointGetVideoDialog->Initialize();
}

void GameProgressSteps::PointGetVideoUpdate(GameController& c) const {
    if (pointGetVideoDialog) pointGetVideoDialog->TimeCheckUpdate();
}

void GameProgressSteps::PointGetVideoDialogActive(GameController& c, double getPoint) const {
    if (pointGetVideoDialog) pointGetVideoDialog->DialogActive(getPoint);
}

void GameProgressSteps::PointGetVideoReset(GameController& c) const {
    if (pointGetVideoDialog) pointGetVideoDialog->ActiveReset();
}

void GameProgressSteps::PointGetVideoClose(GameController& c) const {
    PointGetVideoManager* m = pointGetVideoDialog.Get();
    if (!m) return;
    // Hides the dialog's inner object when there is one, leaving the manager's own object active;
    // otherwise the manager's object itself is switched off.
    if (m->myDialog)
        m->myDialog->SetActive(false);
    else
        m->GetGameObject()->SetActive(false);
}

// A reference to the static field, so a write through it changes the manager's own time, and it
// works even when no dialog is wired.
Engine::DateTime& GameProgressSteps::PointGetVideoLastTime() const {
    return PointGetVideoManager::LastPointGetVideoCheckTime;
}

Engine::GameObject* GameProgressSteps::SkillDialog(GameController& c, int slot) const {
    // Every slot value other than BoostOffer falls to the air-flow side, here and in the two
    // methods below.
    return slot == GameController::BoostOffer ? pointBoostVidelDialog->GetGameObject()
                                              : airFlowGetVideoDialog->GetGameObject();
}

void GameProgressSteps::SkillVideoReward(GameController& c, int slot) const {
    if (slot == GameController::BoostOffer)
        pointBoostVidelDialog->BoostReward(false, true);
    else
        airFlowGetVideoDialog->AirFlowReward(false, true);
}

GameProgress::SkillClock GameProgressSteps::SkillClockOf(int slot) const {
    // Gives the address of the static last-use time rather than a copy, so the holder sees later
    // changes and can write the time itself.
    Engine::DateTime* lastUse =
        slot == GameController::BoostOffer ? &PointBoostManger::BoostLastUseTime : &AirFlowManager::AirFlowLastUseTime;
    return {lastUse, &SkillUseLayout::IsFree};
}

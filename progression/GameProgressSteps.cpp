#include "progression/GameProgressSteps.h"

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

const GameProgressSteps& GameProgressSteps::Instance() {
    static const GameProgressSteps steps;
    return steps;
}

void GameProgressSteps::StartSkills(GameController& c) const {
    c.airFlowGetVideoDialog->Initialize();
    c.pointBoostVidelDialog->Initialize();
}

void GameProgressSteps::StartStageDialogs(GameController& c) const {
    c.cupLevelUpManager->Initialize(&c, c.stageManager);
    c.stageSelectManager->Initialize(c.stageManager);
    c.bestRateDialog->Initialize(&c, c.stageManager);
}

void GameProgressSteps::StartShops(GameController& c) const {
    c.leaveAloneManager->leaveAloneMaxTime = c.leaveAloneManager->defaultTime;
    LeaveAloneSet(c, c.stageManager->ActiveObjectCount(), c.stageManager->ActiveDecorationObjectCount());
    c.diamondItemShopManager->Initialize(&c, c.stageManager);
    c.diamondItemShopManager->TabChange(1);
    c.coreItemShopManager->ShopManagerStart(c.stageManager);
    c.memoryPointItemShopTab->Initialize();
    c.diamondItemShopTab->Initialize();
}

void GameProgressSteps::StartMissions(GameController& c) const { c.missionManager->Initialize(); }

void GameProgressSteps::StartTutorial(GameController& c) const {
    c.tutorialManager->Initialize();
    TutorialSet(c, 1);
}

void GameProgressSteps::IdleEarningsCheck(GameController& c) const {
    c.leaveAloneManager->IsGetCheck(GameClock::NowTime());
}

void GameProgressSteps::IdleEarningsServerCheck(GameController& c) const {
    c.leaveAloneManager->ServerCheck().Forget(); // the server's time narrows what the device clock offered
}

void GameProgressSteps::UpdateShops(GameController& c) const {
    c.diamondItemShopManager->DiamondItemShopUpdate();
    c.coreItemShopManager->CoreItemShopUpdate();
    c.cupLevelUpManager->CupLevelUpManagerUpdate();
    c.stageSelectManager->StageSelectUpdate();
    c.memoryPointItemShopTab->TabUpdate();
    c.diamondItemShopTab->TabUpdate();
}

void GameProgressSteps::UpdateMissions(GameController& c) const {
    c.missionManager->MissionUpdate();
    if (Wallet::levelUpCheclFlag) {
        c.cupLevelUpManager->LevelUpPointCheck();
        Wallet::levelUpCheclFlag = false;
    }
}

void GameProgressSteps::MissionValueAdd(GameController& c, std::initializer_list<MissionType> missionTypes,
                                        int value) const {
    c.missionManager->MissionValueAdd(missionTypes, value);
}

void GameProgressSteps::CheckCupSet(MissionManager& missions, int id) const { missions.CheckCupSet(id); }

void GameProgressSteps::TutorialSet(GameController& c, int tutorialId) const {
    c.tutorialManager->TutorialOpenOnly(tutorialId);
}

void GameProgressSteps::LeaveAloneSet(GameController& c, int objectCount, int payObjectCount) const {
    c.leaveAloneManager->LeaveAloneSet(objectCount, payObjectCount);
}

void GameProgressSteps::ResetStageSelectDialog(GameController& c) const {
    c.stageSelectManager->SetStageSelectDialog();
}

void GameProgressSteps::RedrawBestRateDialog(GameController& c) const { c.bestRateDialog->Redraw(); }

void GameProgressSteps::LocalizeReset(GameController& c) const {
    c.diamondItemShopManager->AdDiamondButtonSet();
    c.bestRateDialog->Redraw();
}

void GameProgressSteps::PurchaseTextColorSet(StageObjePurchase& purchase) const { purchase.TextColorSet(); }

void GameProgressSteps::PointGetVideoStart(GameController& c) const {
    if (c.pointGetVideoDialog) c.pointGetVideoDialog->Initialize();
}

void GameProgressSteps::PointGetVideoUpdate(GameController& c) const {
    if (c.pointGetVideoDialog) c.pointGetVideoDialog->TimeCheckUpdate();
}

void GameProgressSteps::PointGetVideoDialogActive(GameController& c, double getPoint) const {
    if (c.pointGetVideoDialog) c.pointGetVideoDialog->DialogActive(getPoint);
}

void GameProgressSteps::PointGetVideoReset(GameController& c) const {
    if (c.pointGetVideoDialog) c.pointGetVideoDialog->ActiveReset();
}

void GameProgressSteps::PointGetVideoClose(GameController& c) const {
    PointGetVideoManager* m = c.pointGetVideoDialog;
    if (!m) return;
    if (m->myDialog)
        m->myDialog->SetActive(false);
    else
        m->GetGameObject()->SetActive(false);
}

Engine::DateTime& GameProgressSteps::PointGetVideoLastTime() const {
    return PointGetVideoManager::LastPointGetVideoCheckTime;
}

Engine::GameObject* GameProgressSteps::SkillDialog(GameController& c, int slot) const {
    return slot == GameController::BoostOffer ? c.pointBoostVidelDialog->GetGameObject()
                                              : c.airFlowGetVideoDialog->GetGameObject();
}

void GameProgressSteps::SkillVideoReward(GameController& c, int slot) const {
    if (slot == GameController::BoostOffer)
        c.pointBoostVidelDialog->BoostReward(false, true);
    else
        c.airFlowGetVideoDialog->AirFlowReward(false, true);
}

Engine::DateTime& GameProgressSteps::SkillLastUseTime(int slot) const {
    return slot == GameController::BoostOffer ? PointBoostManger::BoostLastUseTime : AirFlowManager::AirFlowLastUseTime;
}

bool GameProgressSteps::SkillIsFree(Engine::DateTime lastUse, Engine::DateTime nowTime) const {
    return SkillUseLayout::IsFree(lastUse, nowTime);
}

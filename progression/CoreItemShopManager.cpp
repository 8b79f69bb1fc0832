#include "progression/CoreItemShopManager.h"

#include "engine/core/GameObject.h"
#include "play/StageManager.h"
#include "progression/BallStatusManager.h"
#include "progression/SkillLevelUpNode.h"
#include "progression/StageObjePurchase.h"
#include "progression/UtilityTabManager.h"

void CoreItemShopManager::ShopManagerStart(StageManager* sm) {
    stageManager = sm;
    if (ballPurchase) ballPurchase->Initialize();
    if (stageObjePurchase) stageObjePurchase->Initialize(sm ? sm->GetNextReleaseCup() : nullptr);
    if (airFlowNode) airFlowNode->Initialize();
    if (pointBoostNode) pointBoostNode->Initialize();
}

void CoreItemShopManager::CoreItemShopUpdate() {
    if (ballPurchase) ballPurchase->BallStatusUpdate();
    if (airFlowNode) airFlowNode->DataCheckUpdate();
    if (pointBoostNode) pointBoostNode->DataCheckUpdate();
}

Engine::GameObject* CoreItemShopManager::BallPageObject() const {
    return ballPage ? ballPage : ballPurchase ? ballPurchase->GetGameObject() : nullptr;
}

Engine::GameObject* CoreItemShopManager::StageObjePageObject() const {
    return stageObjePage ? stageObjePage : stageObjePurchase ? stageObjePurchase->GetGameObject() : nullptr;
}

void CoreItemShopManager::TabChange(int tabId) {
    const int page = tabId == BallPage || tabId == LevelUpPage ? tabId : StageObjePage;
    if (utilityTabManager) utilityTabManager->SetTab(page);
    if (Engine::GameObject* o = BallPageObject()) o->SetActive(page == BallPage);
    if (levelUpManager) levelUpManager->SetActive(page == LevelUpPage);
    if (Engine::GameObject* o = StageObjePageObject()) o->SetActive(page == StageObjePage);
}

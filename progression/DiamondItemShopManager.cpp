#include "progression/DiamondItemShopManager.h"

#include "engine/core/GameObject.h"
#include "play/StageManager.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/DiamondShopManager.h"
#include "progression/UtilityTabManager.h"

void DiamondItemShopManager::Initialize(GameController* gameController, StageManager* stageManager) {
    if (decorationObjePurchase)
        decorationObjePurchase->Initialize(gameController, stageManager,
                                           stageManager ? stageManager->GetNextReleaseCup() : nullptr);
    if (diamondShopManager) {
        diamondShopManager->gameController = gameController;
        diamondShopManager->diamondItemShopManager = this;
        diamondShopManager->Initialize();
    }
}

void DiamondItemShopManager::TabChange(int tabId) {
    if (shopParent) shopParent->SetActive(tabId == 1);
    if (interiorParent) interiorParent->SetActive(tabId != 1);
    if (utilityTabManager) utilityTabManager->SelectTab(tabId);
}

void DiamondItemShopManager::DiamondItemShopUpdate() {
    if (decorationObjePurchase) decorationObjePurchase->DecorationShopUpdate();
    if (diamondShopManager) diamondShopManager->AdDiamondTimeUpdate();
}

void DiamondItemShopManager::AdDiamondButtonSet() {
    if (diamondShopManager) diamondShopManager->AdDiamondButtonSet();
}

void DiamondItemTab::OnClick() {
    if (diamondItemShopManager) diamondItemShopManager->TabChange(tabId);
}

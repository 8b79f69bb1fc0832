/*
 * Joins the diamond page and the interior page into one shop. Initialize wires both, TabChange
 * shows one and hides the other, and DiamondItemShopUpdate passes each frame on to both, including
 * the hidden one. The calls after Initialize use the handles without testing them, so its field
 * check has to pass first.
 */
#include "progression/DiamondItemShopManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/DiamondShopManager.h"
#include "progression/UtilityTabManager.h"

void DiamondItemShopManager::Initialize(GameController* gameController, StageManager* stageManager) {
    // utilityTabManager is optional.
    if (!ENGINE_REQUIRE_FIELDS(interiorParent, shopParent, decorationObjePurchase, diamondShopManager, gameController,
                               stageManager))
        return;
    decorationObjePurchase->Initialize(gameController, stageManager, stageManager->GetNextReleaseCup());
    diamondShopManager->gameController = gameController;
    // The back reference must be set before the next call, because DiamondShopManager::Initialize
    // requires it and returns early without it.
    diamondShopManager->diamondItemShopManager = this;
    diamondShopManager->Initialize();
}

void DiamondItemShopManager::TabChange(int tabId) {
    // The two tests are opposites, so exactly one page is active for any tabId.
    shopParent->SetActive(tabId == 1);
    interiorParent->SetActive(tabId != 1);
    if (utilityTabManager) utilityTabManager->SelectTab(tabId);
}

void DiamondItemShopManager::DiamondItemShopUpdate() {
    decorationObjePurchase->DecorationShopUpdate();
    diamondShopManager->AdDiamondTimeUpdate();
}

void DiamondItemShopManager::AdDiamondButtonSet() { diamondShopManager->AdDiamondButtonSet(); }

void DiamondItemTab::Start() { ENGINE_REQUIRE_FIELDS(diamondItemShopManager); }

void DiamondItemTab::OnClick() { diamondItemShopManager->TabChange(tabId); }

/*
 * Starts the shop's page managers and skill rows, passes the frame update on to them and switches
 * between the three pages. ShopManagerStart has to pass its field check before the other calls,
 * because they use the required handles without testing them. TabChange shows one page and hides
 * the other two.
 */
#include "progression/CoreItemShopManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "play/StageManager.h"
#include "progression/BallStatusManager.h"
#include "progression/SkillLevelUpNode.h"
#include "progression/StageObjePurchase.h"
#include "progression/UtilityTabManager.h"

void CoreItemShopManager::ShopManagerStart(StageManager* sm) {
    stageManager = sm;
    // ballPage and stageObjePage fall back to the managers' own objects; utilityTabManager is optional.
    if (!ENGINE_REQUIRE_FIELDS(stageManager, ballPurchase, levelUpManager, stageObjePurchase, airFlowNode,
                               pointBoostNode))
        return;
    ballPurchase->Initialize();
    stageObjePurchase->Initialize(sm->GetNextReleaseCup());
    airFlowNode->Initialize();
    pointBoostNode->Initialize();
}

void CoreItemShopManager::CoreItemShopUpdate() {
    ballPurchase->BallStatusUpdate();
    airFlowNode->DataCheckUpdate();
    pointBoostNode->DataCheckUpdate();
}

// ballPage may stay unset when the manager sits on the page object itself.
Engine::GameObject* CoreItemShopManager::BallPageObject() const {
    return ballPage ? ballPage.Get() : ballPurchase->GetGameObject();
}

Engine::GameObject* CoreItemShopManager::StageObjePageObject() const {
    return stageObjePage ? stageObjePage.Get() : stageObjePurchase->GetGameObject();
}

void CoreItemShopManager::TabChange(int tabId) {
    // An id other than 1 or 2 becomes the stage object page, so 0 and 7 both give 3.
    const int page = tabId == BallPage || tabId == LevelUpPage ? tabId : StageObjePage;
    if (utilityTabManager) utilityTabManager->SetTab(page);
    BallPageObject()->SetActive(page == BallPage);
    levelUpManager->SetActive(page == LevelUpPage);
    StageObjePageObject()->SetActive(page == StageObjePage);
}

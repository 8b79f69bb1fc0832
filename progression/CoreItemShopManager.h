#pragma once
// The memory-point shop: three pages behind the tab bar (1 balls, 2 cup level-up, 3 stage objects with the
// next cup) and the two skill level-up rows below them. Built once at scene start (ShopManagerStart) and driven
// every frame by the game controller (CoreItemShopUpdate).
#include "engine/core/Component.h"

namespace Engine {
class GameObject;
}

class BallStatusManager;
class SkillLevelUpNode;
class StageManager;
class StageObjePurchase;
class UtilityTabManager;

class CoreItemShopManager final : public Engine::Component {
public:
    static constexpr int BallPage = 1;
    static constexpr int LevelUpPage = 2;
    static constexpr int StageObjePage = 3;

    Engine::Handle<StageManager> stageManager;
    Engine::Handle<BallStatusManager> ballPurchase;
    Engine::Handle<Engine::GameObject> levelUpManager;  // the cup level-up page
    Engine::Handle<StageObjePurchase> stageObjePurchase;
    Engine::Handle<Engine::GameObject> ballPage;        // optional: the page objects; each manager's own when null
    Engine::Handle<Engine::GameObject> stageObjePage;   // optional
    Engine::Handle<SkillLevelUpNode> airFlowNode;
    Engine::Handle<SkillLevelUpNode> pointBoostNode;
    Engine::Handle<UtilityTabManager> utilityTabManager; // optional: its marker follows TabChange

    void ShopManagerStart(StageManager* stageManager);
    void CoreItemShopUpdate(); // every frame
    void TabChange(int tabId); // 1 balls, 2 cup level-up, anything else stage objects; no slide

private:
    Engine::GameObject* BallPageObject() const;
    Engine::GameObject* StageObjePageObject() const;
};

#pragma once
// The diamond shop: two pages behind a tab bar, the diamond page (free diamonds, time and video-skip tickets;
// DiamondShopManager) and the interior page (decorations; DecorationObjePurchase).
#include "engine/core/Component.h"

namespace Engine {
class GameObject;
}

class DecorationObjePurchase;
class DiamondShopManager;
class GameController;
class StageManager;
class UtilityTabManager;

class DiamondItemShopManager final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> interiorParent;
    Engine::Handle<Engine::GameObject> shopParent;
    Engine::Handle<DecorationObjePurchase> decorationObjePurchase;
    Engine::Handle<DiamondShopManager> diamondShopManager;
    Engine::Handle<UtilityTabManager> utilityTabManager; // optional

    void Initialize(GameController* gameController, StageManager* stageManager);
    void TabChange(int tabId); // 1 the diamond page, any other the interior page
    void DiamondItemShopUpdate();
    void AdDiamondButtonSet(); // the language changed
};

// A tab button of the diamond shop.
class DiamondItemTab final : public Engine::Component {
public:
    Engine::Handle<DiamondItemShopManager> diamondItemShopManager;
    int tabId = 1;
    void Start() override;
    void OnClick();
};

#pragma once
// The diamond shop. Only the entry points the game controller calls exist; the shop pages, purchases and the
// advert diamond button are not built yet.
#include "engine/core/Component.h"

class GameController;
class StageManager;

class DiamondItemShopManager final : public Engine::Component {
public:
    GameController* gameController = nullptr;
    StageManager* stageManager = nullptr;
    int tabNumber = 0;

    void Initialize(GameController* gameController, StageManager* stageManager) {
        this->gameController = gameController;
        this->stageManager = stageManager;
    }
    void TabChange(int tab) { tabNumber = tab; }
    void DiamondItemShopUpdate() {}
    void AdDiamondButtonSet() {}
};

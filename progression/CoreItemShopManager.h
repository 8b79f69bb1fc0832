#pragma once
// The memory-point shop. Only the entry points the game controller calls exist; the shop itself is not built.
#include "engine/core/Component.h"

class StageManager;

class CoreItemShopManager final : public Engine::Component {
public:
    StageManager* stageManager = nullptr;

    void ShopManagerStart(StageManager* stageManager) { this->stageManager = stageManager; }
    void CoreItemShopUpdate() {}
};

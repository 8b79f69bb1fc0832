#pragma once
// A footer button's way into the memory-point shop: opens the shop's dialog at a page (0 keeps the page the
// shop was left on). The Level button opens the cup level-up page.
#include "engine/core/Component.h"

namespace Engine {
class GameObject;
}

class CoreItemShopManager;

class ShopMove final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> shopDialog;
    Engine::Handle<CoreItemShopManager> coreItemShopManager;
    int moveNum = 0; // the page; 0 keeps the current one

    void Start() override;
    void OnClick();
};

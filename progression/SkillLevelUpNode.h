#pragma once
// The level-up row of one skill in the memory-point shop: level, duration and cost, and a button that buys the
// next level with game points once the server has recorded it. DataCheckUpdate runs every frame from the shop's
// update and only recolours.
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "progression/ShopSprite.h"

namespace Engine {
class Button;
class Image;
class Text;
} // namespace Engine

class SkillManagerBase;

class SkillLevelUpNode final : public Engine::Component {
public:
    Engine::Handle<SkillManagerBase> skillManager;
    Engine::Handle<Engine::Text> levelText;
    Engine::Handle<Engine::Text> secontTimeText;
    Engine::Handle<Engine::Text> usePointText;
    Engine::Handle<Engine::Button> levelUpButton;
    Engine::Handle<Engine::Image> levelUpButtonImage; // optional
    ShopSprite pointNormalSprite{"ButtonPoint", {0.99f, 0.78f, 0.35f}};
    ShopSprite pointNotEnoughSprite{"ButtonPointOff", {0.62f, 0.6f, 0.58f}};
    Engine::Color pointNormalColor = Engine::Color::White();
    Engine::Color pointNotEnoughColor{0.9f, 0.15f, 0.12f};
    Engine::Handle<Engine::Image> priceImage; // optional badge
    ShopSprite priceNormalSprite{"CoinIcon", {1.0f, 0.85f, 0.3f}};
    ShopSprite priceNotEnoughSprite{"CoinIconOff", {0.6f, 0.58f, 0.55f}};

    void Initialize(); // checks the row's wiring, then UiSet
    void UiSet();
    void DataCheckUpdate();
    void LevelUp(); // the level-up button; a tap while a level-up is in flight does nothing
};

#pragma once
// Cup level-up: one row per cup (LevelUpNode) and a quick button that always targets the owned cup whose next
// level is cheapest; holding the quick button repeats the level-up every 0.3 s. The level-up sound plays at
// most once every 0.5 s, and the level-up effect comes from a pool that only grows.
//
// The search and the redraws run only on events (a level-up, a purchase, a growth of the point total at most
// once a frame), never every frame. Rows are made once per scene, from levelUpNode under levelUpNodeParent, one
// per cup master row, bound to the stage's cup at the same index. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "progression/ShopSprite.h"

namespace Engine {
class Button;
class Image;
class Text;
} // namespace Engine

class Cup;
class EffectBase;
class GameController;
class LevelUpNode;
class StageManager;

class CupLevelUpManager final : public Engine::Component {
public:
    Engine::Handle<GameController> gameController;
    Engine::Handle<StageManager> stageManager;
    int lowCostLevelUpId = -1; // id when affordable, minus the id when not, -1 when nothing can level
    double lowestCost = 0;     // updated only while the cheapest level-up is affordable
    Engine::Handle<Cup> quickLevelUpTarget; // the last search's pick; kept when a later search finds none

    // Scene fields: required (checked in Initialize) unless marked optional.
    Engine::Handle<Engine::Button> quickLevelUpButton; // optional
    Engine::Handle<Engine::Image> quickLevelUpButtonImage; // the quick button's face
    Engine::Handle<Engine::Image> quickLevelUpCupIcon;
    Engine::Handle<Engine::Text> quickLevelUpLevelText;
    Engine::Handle<Engine::Text> quickLevelUpPlusText;
    Engine::Handle<Engine::Text> quickLevelUpCostText;
    std::vector<ShopSprite> levelUpButtonSpriteList; // 0: disabled look, 1: enabled look
    std::vector<ShopSprite> cupIconSprite;           // by cup id - 1; the last one past the end
    Engine::Prefab levelUpNode;                      // builds an object carrying a LevelUpNode
    Engine::Handle<Engine::GameObject> levelUpNodeParent;
    std::vector<LevelUpNode*> levelUpNodeList; // in cup list order
    bool nodeMakeFlag = false;
    Engine::Prefab levelUpEffect; // optional: builds an object carrying an EffectBase
    Engine::Handle<Engine::GameObject> levelUpEffectParent; // optional
    std::vector<EffectBase*> levelUpEffectList; // the pool only grows and lives as long as the scene

    bool isPressed = false;
    float pressTimer = 0;
    float soundTimer = 0;
    float soundTimerMax = 0.5f;
    static constexpr float RepeatInterval = 0.3f;

    void Initialize(GameController* gameController, StageManager* stageManager);
    void Redraw();
    void CupLevelUpManagerUpdate();
    void LevelUpPointCheck();
    void OnClickDownQuickLevelUpButton();
    void OnClickUpQuickLevelUpButton() { isPressed = false; }
    void TapQuickLevelUpButton();
    void CupLevelUp(int cupId);
    int SearchLowCostCup();

    const ShopSprite* CupIcon(int cupId) const; // null without icons

private:
    void ThrottledLevelUpSound();
    void QuickButtonRedraw();
    void RedrawNodes();
    void PlayLevelUpEffect();
};

// One row of the level-up list: the cup's icon, name, level and next cost, and its level-up button. Every
// piece is optional: a row without labels still knows its cup's cost and levels it up.
class LevelUpNode final : public Engine::Component {
public:
    Engine::Handle<CupLevelUpManager> cupLevelUpManager; // set by the list's Initialize
    Engine::Handle<Engine::Text> costText;               // optional
    Engine::Handle<Engine::Text> nameText;               // optional
    Engine::Handle<Engine::Text> levelText;              // optional
    Engine::Handle<Engine::Image> cupIconImage;          // optional
    Engine::Handle<Engine::Image> upButtonImage;         // optional
    Engine::Handle<Engine::Button> upButton;         // optional; non-interactable at the limit
    std::vector<ShopSprite> upButtonSpriteList; // 0: disabled look, 1: enabled look
    Engine::Handle<Cup> thisCup;
    bool max = false; // at the level limit, or not owned
    double cost = 0;

    void Initialize(CupLevelUpManager* cupLevelUpManager); // shown only while its cup is placed and owned
    void RedrawNode();
    void LevelUpButtonTap();
    void SetThisCup(Cup* cup);
};

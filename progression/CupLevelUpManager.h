#pragma once
// Cup level-up: the search for the cheapest owned cup to level, the quick level-up with its hold-to-repeat, and
// the re-check when points grew. The scrolling list of rows (LevelUpNode), the icons and the level-up effect
// pool are not built yet.
#include "engine/core/Component.h"

class Cup;
class GameController;
class StageManager;

class CupLevelUpManager final : public Engine::Component {
public:
    GameController* gameController = nullptr;
    StageManager* stageManager = nullptr;
    int lowCostLevelUpId = -1; // id when affordable, minus the id when not, -1 when nothing can level
    double lowestCost = 0;     // updated only while the cheapest level-up is affordable
    Cup* quickLevelUpTarget = nullptr;
    bool isPressed = false;
    float pressTimer = 0;
    float soundTimer = 0;
    float soundTimerMax = 0.5f;

    void Initialize(GameController* gameController, StageManager* stageManager);
    void Redraw();
    void CupLevelUpManagerUpdate();
    void LevelUpPointCheck();
    void OnClickDownQuickLevelUpButton();
    void OnClickUpQuickLevelUpButton() { isPressed = false; }
    void TapQuickLevelUpButton();
    void CupLevelUp(int cupId);
    int SearchLowCostCup();

private:
    void ThrottledLevelUpSound();
};

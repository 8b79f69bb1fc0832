#include "progression/CupLevelUpManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundName.h"

void CupLevelUpManager::Initialize(GameController* gc, StageManager* sm) {
    gameController = gc;
    stageManager = sm;
    soundTimer = soundTimerMax;
    Redraw();
}

void CupLevelUpManager::Redraw() { lowCostLevelUpId = SearchLowCostCup(); }

int CupLevelUpManager::SearchLowCostCup() {
    int id = -1;
    double cost = -1;
    Cup* taken = nullptr;
    if (stageManager) {
        for (Cup* cup : stageManager->cupList) {
            if (!cup) continue;
            bool isLimit = false;
            const double c = cup->LevelUpUserPoint(isLimit);
            if (isLimit) continue;
            if (!taken || c < cost) {
                taken = cup;
                id = cup->cupId;
                cost = c;
                quickLevelUpTarget = cup;
            }
        }
    }
    if (!taken) return -1;
    if (!GameController::IsUseGamePoint(cost)) return -id;
    lowestCost = cost;
    return id;
}

void CupLevelUpManager::CupLevelUp(int cupId) {
    if (stageManager)
        for (Cup* cup : stageManager->cupList)
            if (cup && cup->cupId == cupId) {
                cup->CupLevelUp();
                break;
            }
    lowCostLevelUpId = SearchLowCostCup();
    Engine::Log::Debug("レベルアップ対象　cup id " + std::to_string(lowCostLevelUpId));
}

void CupLevelUpManager::TapQuickLevelUpButton() { CupLevelUp(lowCostLevelUpId); }

void CupLevelUpManager::ThrottledLevelUpSound() {
    if (soundTimer < soundTimerMax) return;
    SoundManager::Instance().PlaySe(SoundName::Se::SE_LevelUp);
    soundTimer = 0;
}

void CupLevelUpManager::OnClickDownQuickLevelUpButton() {
    if (lowCostLevelUpId < 0) return;
    CupLevelUp(lowCostLevelUpId);
    ThrottledLevelUpSound();
    pressTimer = 0;
    isPressed = true;
}

void CupLevelUpManager::CupLevelUpManagerUpdate() {
    const float dt = Engine::Time::DeltaTime();
    if (isPressed && lowCostLevelUpId >= 0) {
        if (pressTimer >= 0.3f) {
            CupLevelUp(lowCostLevelUpId);
            pressTimer = 0;
            ThrottledLevelUpSound();
        } else {
            pressTimer += dt;
        }
    }
    if (soundTimer < soundTimerMax) soundTimer += dt;
}

void CupLevelUpManager::LevelUpPointCheck() {
    if (lowCostLevelUpId > 0) return;
    lowCostLevelUpId = SearchLowCostCup();
    Engine::Log::Debug("レベルアップ対象　cup id " + std::to_string(lowCostLevelUpId));
    if (lowCostLevelUpId > 0 && gameController) gameController->TutorialSet(2);
}

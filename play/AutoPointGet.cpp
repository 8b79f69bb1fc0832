#include "play/AutoPointGet.h"

#include "engine/core/Time.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"

void AutoPointGet::AutoPointGetUpdate() {
    const float dt = Engine::Time::DeltaTime();
    const float boosted = BoostTime > 0 ? dt * ThrowBoostValue : dt;
    if (stageManager)
        for (Cup* cup : stageManager->cupList)
            if (cup) cup->AutoPointGetUpdate(boosted);
    if (BoostTime > 0) {
        BoostTime -= dt;
        if (BoostTime <= 0) BoostReset();
    }
}

void AutoPointGet::BoostDouble(float addTime) {
    ThrowBoostValue = 2;
    if (stageManager)
        for (Cup* cup : stageManager->cupList)
            if (cup) cup->BoostSkillEffectActive(true);
    BoostTime += addTime;
    SecondPointSet();
}

void AutoPointGet::BoostReset() {
    ThrowBoostValue = 1;
    BoostTime = 0;
    SecondPointSet();
    if (stageManager)
        for (Cup* cup : stageManager->cupList)
            if (cup) cup->BoostSkillEffectActive(false);
}

double AutoPointGet::SecondPoint() const {
    double sum = 0;
    if (stageManager)
        for (const Cup* cup : stageManager->cupList)
            if (cup && cup->isAuto && cup->autoTimeMax > 0)
                sum += cup->getPointValue / static_cast<double>(cup->autoTimeMax);
    return BoostTime > 0 ? sum * ThrowBoostValue : sum;
}

void AutoPointGet::SecondPointSet() { GameController::SecondGamePoint = SecondPoint(); }

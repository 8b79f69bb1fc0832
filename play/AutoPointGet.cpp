/*
 * Boosts income by handing every cup a multiplied frame time while counting the boost itself down
 * in plain time, and refreshes the per-second figure in Wallet when a boost starts or ends.
 */
#include "play/AutoPointGet.h"

#include "engine/core/RequiredFields.h"

#include "engine/base/Time.h"
#include "play/Cup.h"
#include "play/StageManager.h"
#include "state/Wallet.h"

void AutoPointGet::Start() { ENGINE_REQUIRE_FIELDS(stageManager); }

void AutoPointGet::AutoPointGetUpdate() {
    const float dt = Engine::Time::DeltaTime();
    const float boosted = BoostTime > 0 ? dt * ThrowBoostValue : dt;
    for (Cup* cup : stageManager->cupList) cup->AutoPointGetUpdate(boosted);
    if (BoostTime > 0) {
        BoostTime -= dt;
        if (BoostTime <= 0) BoostReset();
    }
}

void AutoPointGet::BoostDouble(float addTime) {
    ThrowBoostValue = 2;
    for (Cup* cup : stageManager->cupList) cup->BoostSkillEffectActive(true);
    BoostTime += addTime;
    // Comes after the time is added, because SecondPoint applies the factor only while BoostTime
    // is above zero.
    SecondPointSet();
}

void AutoPointGet::BoostReset() {
    ThrowBoostValue = 1;
    // The countdown usually ends a little below zero, and the next BoostDouble adds to whatever is
    // left here.
    BoostTime = 0;
    SecondPointSet();
    for (Cup* cup : stageManager->cupList) cup->BoostSkillEffectActive(false);
}

double AutoPointGet::SecondPoint() const {
    double sum = 0;
    for (const Cup* cup : stageManager->cupList)
        if (cup->isAuto && cup->autoTimeMax > 0) sum += cup->getPointValue / static_cast<double>(cup->autoTimeMax);
    return BoostTime > 0 ? sum * ThrowBoostValue : sum;
}

void AutoPointGet::SecondPointSet() { Wallet::SecondGamePoint = SecondPoint(); }

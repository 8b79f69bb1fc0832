#include "progression/PointBoostManger.h"

#include "play/GameController.h"

PointBoostManger::PointBoostManger()
    : SkillOfferBase(1, BoostLastUseTime,
                     {&GameController::AutoThrowBoostVideoShow, &GameController::AutoThrowBoostVideoResultCheck}) {}

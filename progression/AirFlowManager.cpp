#include "progression/AirFlowManager.h"

#include "play/GameController.h"

AirFlowManager::AirFlowManager()
    : SkillOfferBase(2, AirFlowLastUseTime, {&GameController::AirFlowVideoShow, &GameController::AirFlowResultCheck}) {}

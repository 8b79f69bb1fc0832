#include "progression/AirFlowManager.h"

#include "play/GameController.h"

AirFlowManager::AirFlowManager()
    : SkillOfferBase(2, AirFlowLastUseTime,
                     {[](GameController& c) { c.AirFlowVideoShow(); },
                      [](GameController& c, bool useTicket, bool videoCheck, int skillSec) {
                          return c.AirFlowResultCheck(useTicket, videoCheck, skillSec);
                      }}) {}

#include "progression/PointBoostManger.h"

#include "play/GameController.h"

PointBoostManger::PointBoostManger()
    : SkillOfferBase(1, BoostLastUseTime,
                     {[](GameController& c) { c.AutoThrowBoostVideoShow(); },
                      [](GameController& c, bool useTicket, bool videoCheck, int skillSec) {
                          return c.AutoThrowBoostVideoResultCheck(useTicket, videoCheck, skillSec);
                      }}) {}

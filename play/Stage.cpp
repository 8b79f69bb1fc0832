#include "play/Stage.h"

#include "play/HighJumpPlate.h"
#include "play/WindArea.h"

void Stage::Initialize(BallThrow* ballThrow) {
    for (HighJumpPlate* plate : highJumpPlateList)
        if (plate) plate->Initialize(ballThrow);
    for (WindArea* wind : windAreaList)
        if (wind) wind->Initialize(ballThrow);
}

void Stage::StageUpdate() {
    for (HighJumpPlate* plate : highJumpPlateList)
        if (plate) plate->HighJumpUpdate();
    for (WindArea* wind : windAreaList)
        if (wind) wind->WindAreaUpdate();
}

/*
 * Passes the ball pool and the frame update on to a room's plates and wind areas. Initialize must
 * run before StageUpdate, because it gives them the pool.
 */
#include "play/Stage.h"

#include "engine/core/RequiredFields.h"

#include "play/HighJumpPlate.h"
#include "play/WindArea.h"

void Stage::Initialize(BallThrow* ballThrow) {
    if (!ENGINE_REQUIRE_FIELDS(ballThrow, highJumpPlateList, windAreaList)) return;
    for (HighJumpPlate* plate : highJumpPlateList) plate->Initialize(ballThrow);
    for (WindArea* wind : windAreaList) wind->Initialize(ballThrow);
}

void Stage::StageUpdate() {
    for (HighJumpPlate* plate : highJumpPlateList) plate->HighJumpUpdate();
    for (WindArea* wind : windAreaList) wind->WindAreaUpdate();
}

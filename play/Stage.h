#pragma once
// One room: the container of its gimmicks. Only the current stage is initialized and updated (StageManager).
#include <vector>

#include "engine/core/Component.h"

class BallThrow;
class HighJumpPlate;
class WindArea;

class Stage final : public Engine::Component {
public:
    int stageId = 1;
    std::vector<HighJumpPlate*> highJumpPlateList; // scene content; same scene as the stage
    std::vector<WindArea*> windAreaList;

    void Initialize(BallThrow* ballThrow); // hands the pool to every plate and wind area
    void StageUpdate();                    // plates first, then wind areas, each in list order

    int GetStageId() const { return stageId; }
    const std::vector<HighJumpPlate*>& GetHighJumpList() const { return highJumpPlateList; }
    const std::vector<WindArea*>& GetWindAreaList() const { return windAreaList; }
};

#pragma once
// Stage selection. Only the scene-start binding exists: the selection dialog, its update and the room change
// are not built yet.
#include "engine/core/Component.h"

class StageManager;

class StageSelectManager final : public Engine::Component {
public:
    StageManager* stageManager = nullptr;

    void Initialize(StageManager* stageManager) { this->stageManager = stageManager; }
    void StageSelectUpdate() {}    // nothing to update until the dialog exists
    void SetStageSelectDialog() {} // no dialog yet
};

#pragma once
// The best-rate list of the throw positions. Only the scene-start binding exists; the list itself is not built.
#include "engine/core/Component.h"

class GameController;
class StageManager;

class BestRateDialog final : public Engine::Component {
public:
    GameController* gameController = nullptr;
    StageManager* stageManager = nullptr;

    void Initialize(GameController* gameController, StageManager* stageManager) {
        this->gameController = gameController;
        this->stageManager = stageManager;
    }
    void Redraw() {} // no list to redraw yet
};

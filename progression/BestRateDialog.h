#pragma once
// The best-rate list of the current room's cup: one row per throw position with its best rate and medal, the
// current position pinned, and the cup's point figures (a cup-in now, the cup's own points, the rate of the
// balls times the cup's best rate). Rows are made from the `node` template as the cup needs them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {
class Text;
} // namespace Engine

class BestRateNode;
class Cup;
class GameController;
class StageManager;

class BestRateDialog final : public Engine::Component {
public:
    GameController* gameController = nullptr;
    StageManager* stageManager = nullptr;
    Engine::Text* roomNameText = nullptr;
    Engine::Text* getPointText = nullptr;
    Engine::Text* cupPointText = nullptr;
    Engine::Text* rateAllText = nullptr;
    Engine::GameObject* nodeParent = nullptr;
    Engine::Prefab node; // builds one row (an object carrying a BestRateNode) under its parent
    std::vector<BestRateNode*> nodeList;
    Cup* nowCup = nullptr; // the cup at index ChoiseCupId - 1; null when there is none

    void Initialize(GameController* gameController, StageManager* stageManager);
    void Redraw();

private:
    Cup* CurrentCup() const;
    BestRateNode* MakeRow();
};

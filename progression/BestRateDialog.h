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
    Engine::Handle<GameController> gameController;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<Engine::Text> roomNameText;
    Engine::Handle<Engine::Text> getPointText;
    Engine::Handle<Engine::Text> cupPointText;
    Engine::Handle<Engine::Text> rateAllText;
    Engine::Handle<Engine::GameObject> nodeParent;
    Engine::Prefab node; // builds one row (an object carrying a BestRateNode) under its parent
    std::vector<BestRateNode*> nodeList;
    Engine::Handle<Cup> nowCup; // the cup at index ChoiseCupId - 1; null when there is none

    void Initialize(GameController* gameController, StageManager* stageManager);
    void Redraw();

private:
    Cup* CurrentCup() const;
    BestRateNode* MakeRow();
};

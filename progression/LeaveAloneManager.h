#pragma once
// Idle earnings: the cap on counted absence (stage objects and decorations extend it) and the offer of the
// automatic income earned while the game was closed.
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

class LeaveAloneManager final : public Engine::Component {
public:
    int defaultTime = 7200;
    int leaveAloneMaxTime = 3600;
    Engine::GameObject* leaveAloneDialog = nullptr; // optional
    Engine::Text* helpMaxTimeText = nullptr;
    Engine::Text* helpNormalObjectCountText = nullptr;
    Engine::Text* helpPayObjectCountText = nullptr;
    Engine::Text* helpNormalAllTimeText = nullptr;
    Engine::Text* helpPayAllTimeText = nullptr;
    Engine::Text* rewardPointText = nullptr;
    Engine::Text* rewardMaxTimeText = nullptr;
    Engine::Text* rewardScaleText = nullptr;
    Engine::Text* rewardTimeText = nullptr;
    Engine::Image* rewardTimeImage = nullptr;
    double getLeaveAlonePoint = 0;

    void Initialize() { leaveAloneMaxTime = defaultTime; }
    void LeaveAloneSet(int objectCount, int payObjectCount);
    void IsGetCheck(Engine::DateTime nowTime); // opens the offer when the absence is 60 s or more
    void LeaveAloneGetPoint();
};

#pragma once
// The hourly point-get offer: a marker at the current cup when an offer is due, and the offer dialog.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"

class DiamondShopManager;

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

class PointGetVideoManager final : public Engine::Component {
public:
    static inline Engine::DateTime LastPointGetVideoCheckTime{}; // process-wide; zero: never used

    Engine::GameObject* myDialog = nullptr;            // optional
    DiamondShopManager* shopManager = nullptr;         // optional: the diamond shop of ShopMove
    Engine::Text* getPointText = nullptr;              // optional
    std::vector<Engine::GameObject*> modelTrackingUis; // one marker per cup, index = cup id - 1
    Engine::GameObject* shopMoveButton = nullptr;
    Engine::GameObject* useTicketButton = nullptr;
    Engine::Text* ticketValueText = nullptr;
    bool isCheck = false;
    bool TimeCheck = true;
    double secondCheck = 0;
    int spanSecond = 3600;

    void Initialize();
    void TimeCheckUpdate();
    bool IsVideoUse();
    void DialogActive(double getPointValue);
    void ActiveReset();
    void ShopMove(); // closes the dialog and opens the ticket section of the diamond shop
};

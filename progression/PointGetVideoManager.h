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

    Engine::Handle<Engine::GameObject> myDialog;            // optional
    Engine::Handle<DiamondShopManager> shopManager;         // optional: the diamond shop of ShopMove
    Engine::Handle<Engine::Text> getPointText;              // optional
    std::vector<Engine::GameObject*> modelTrackingUis; // one marker per cup, index = cup id - 1
    Engine::Handle<Engine::GameObject> shopMoveButton;
    Engine::Handle<Engine::GameObject> useTicketButton;
    Engine::Handle<Engine::Text> ticketValueText;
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

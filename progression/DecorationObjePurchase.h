#pragma once
// The decoration list of the diamond shop's interior page: one row per decoration master entry that has a
// placed decoration in the scene. Decorations follow the cup progression (those of the next releasable cup
// onward are hidden as not on sale), a stored sale halves every price for 24 hours of the device clock, and a
// purchase is decided by the server (DecorationObjePurchaseNode). Rows are made once per scene; every showing
// of the page re-reads the next releasable cup.
#include <string>
#include <vector>

#include "data/DecorationObjeData.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

class BuyCheck;
class Cup;
class DecorationObjePurchaseNode;
class GameController;
class LeaveAloneManager;
class StageManager;

class DecorationObjePurchase final : public Engine::Component {
public:
    static constexpr float SaleRate = 0.5f;
    static constexpr const char* EndedCountDown = "-- : -- : --";

    Engine::Handle<GameController> gameController; // set by Initialize
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<LeaveAloneManager> leaveAloneManager;
    Engine::Prefab node;                  // builds one row (an object with a DecorationObjePurchaseNode)
    Engine::Handle<Engine::GameObject> nodeParent; // the rows' container; its child order is the shown order
    std::vector<DecorationObjePurchaseNode*> nodeList; // list order = master order
    std::vector<std::string> objeIconList;          // icons by object id; may be empty
    int prevSaleTimeSec = -1;                        // the device clock's minute of the last count-down update
    std::string CountDownString;
    Engine::Handle<Cup> releaseCup; // the next releasable cup when the list was last shown; null: every cup owned
    Engine::Handle<Engine::Text> leaveAloneTimeText; // optional
    Engine::Handle<BuyCheck> buyCheck; // optional: purchases are confirmed there first

    void Initialize(GameController* gameController, StageManager* stageManager, Cup* releaseCup);
    void DecorationShopUpdate(); // every frame: the sale count-down, at most once per clock minute
    void TextColorSet();
    void ButtonRedraw();
    void ButtonSort();
    void SaleTimeCountDown();
    // After a purchase the server confirmed: the owned list becomes the answer's, the decoration shows in its
    // room, the idle cap grows, the list is redrawn and sorted.
    void Purchased(DecorationObjePurchaseNode& row, std::vector<DecorationObjeData> owned);

    // A decoration is on sale once its room is owned: its cup comes before the next releasable cup (0: every cup
    // is owned, and every decoration is on sale).
    static bool OnSale(int cupId, int nextReleaseCupId) { return nextReleaseCupId == 0 || cupId < nextReleaseCupId; }

    void OnEnable() override; // re-reads the next releasable cup, redraws and sorts

private:
    bool IsEarly(const DecorationObjePurchaseNode& row) const;
    bool NotOnSale(int cupId) const;
    void LeaveAloneTextSet();
    bool initialized_ = false;
};

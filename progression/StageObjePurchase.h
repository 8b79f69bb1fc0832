#pragma once
// The memory-point purchases of stage objects and of the next cup, in one scrolling list of the memory-point
// shop. Progression is linear: the objects of the newest owned cup are for sale, those of earlier cups count as
// bought, those of later cups are not for sale yet, and the next cup is for sale once no object is left. Every
// purchase is recorded on the game server first; the device changes only from the server's answer, and only
// when that answer holds what was bought. A row stays for sale until a purchase of it has succeeded.
//
// The room drop-down lists every owned room; choosing one shows that room's objects (the newest room is
// chosen after a cup purchase). Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/routine/Task.h"
#include "progression/ShopSprite.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace Engine

class BuyCheck;
class Cup;
class CupLevelUpManager;
class CupReleaseButton;
class GameController;
class LeaveAloneManager;
class StageManager;
class StageObje;
class StageObjeAddDropDownNode;
class StageObjePurchaseNode;

class StageObjePurchase final : public Engine::Component {
public:
    static constexpr float RowHeight = 170; // three rows to a line
    static constexpr int RowsPerLine = 3;

    Engine::Handle<GameController> gameController;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<CupLevelUpManager> cupLevelUpManager;
    Engine::Handle<LeaveAloneManager> leaveAloneManager;
    Engine::Handle<BuyCheck> buyCheck;                               // optional: purchases are confirmed there first
    Engine::Prefab objePurchaceButtonOriginal;                  // builds an object carrying a StageObjePurchaseNode
    std::vector<StageObjePurchaseNode*> objePurchaceButtonList; // stage object list order
    Engine::Handle<CupReleaseButton> cupReleaseButton;
    Engine::Handle<Engine::RectTransform> nodeParent;    // the rows' container
    Engine::Handle<Engine::RectTransform> contentRect;   // the scroll content
    Engine::Handle<Engine::RectTransform> cupButtonRect; // the next-cup area
    Engine::Handle<Engine::Text> leaveAloneTimeText;
    std::vector<ShopSprite> objeIconSprite; // by object id - 1; the last one past the end
    std::vector<ShopSprite> cupIconSprite;  // by cup id - 1; the last one past the end
    bool AllPurchaseFinish = true;          // no further cup exists
    bool isMyDropDownOpen = false;
    Engine::Handle<Engine::Text> dropOpenButtonText;
    Engine::Handle<Engine::GameObject> openButton;
    Engine::Handle<Engine::GameObject> closeButton;
    Engine::Handle<Engine::GameObject> roomListParent;
    std::vector<StageObjeAddDropDownNode*> dropButtonNode;
    Engine::Handle<Engine::GameObject> dropDownNodeParent;
    Engine::Prefab dropDownNode; // builds an object carrying a StageObjeAddDropDownNode
    int dropdownChoiceStageId = 1;
    // Optional: runs once the server has given the player a new cup (its id), after the shop has been redrawn;
    // the scene offers the move to that room there.
    std::function<void(int)> cupBoughtAction;

    void Initialize(Cup* releaseCup); // once, from the shop start, with the stage's next releasable cup
    void TextColorSet();              // whenever the memory points change
    void MyDropDownTap();
    void AddObjeStageChange(int stageId); // shows the objects of that owned room

    // Purchases, started by the rows and the next-cup button (after the confirmation, when there is one).
    void ObjePurchase(StageObjePurchaseNode* node);
    void CupPurchase(CupReleaseButton* button);
    void ConfirmObjePurchase(StageObjePurchaseNode* node);
    void ConfirmCupPurchase(CupReleaseButton* button);

    void ButtonNewCupId(Cup* releaseCup, int getCupId);
    void ButtonRedraw();
    void ButtonSort();
    static int SortOrderFor(int objeCupId, bool owned, int currentCupId);

    const ShopSprite* ObjeIcon(int objeId) const;
    const ShopSprite* CupIcon(int cupId) const;
    int CurrentCupId() const { return currentCupId_; }
    bool IsPurchasing() const { return purchasing_; }

private:
    Engine::Task<void> ObjeSave(StageObjePurchaseNode* node, int objeId, int price);
    Engine::Task<void> CupSave(int cupId, int price);
    void RebuildDropDown();
    void ResizeRows(int count);
    void RefreshLeaveAloneText();

    int currentCupId_ = 0;
    bool purchasing_ = false; // one purchase at a time
};

// One stage object's row: icon, name, price, and a tap that buys it.
class StageObjePurchaseNode final : public Engine::Component {
public:
    Engine::Handle<StageObjePurchase> stageObjePurchase;
    Engine::Handle<Engine::Image> frameImage;     // optional
    Engine::Handle<Engine::Image> priceAreaImage; // optional
    Engine::Handle<Engine::Image> objeImage;      // optional
    Engine::Handle<Engine::Image> plusImage;      // optional
    Engine::Handle<Engine::Text> priceText;
    Engine::Handle<Engine::Text> nameText;
    Engine::Handle<Engine::Button> button; // optional; interactable only while for sale
    Engine::Handle<StageObje> ObjeState;
    int objeId = 0;
    int SortOrder = 0; // 0 for sale, 1 bought, 2 not for sale
    int IsSoldOut = 0; // 1: no purchase is accepted (bought, not for sale, or one in flight)
    Engine::Color rackPriceColor{0.9f, 0.15f, 0.12f};
    Engine::Color getablePriceColor = Engine::Color::Black();
    std::vector<ShopSprite> plusSpriteList; // 0: unaffordable mark, 1: affordable mark
    ShopSprite frameNormalSprite{"CardFrame", {1.0f, 0.98f, 0.94f}};
    ShopSprite frameSoldSprite{"CardFrameSold", {0.84f, 0.82f, 0.8f}};

    void Initialize(StageObje* ObjeMst, int sortOrder, bool active);
    void TextColorSet();
    void Purchase(); // the row's tap

private:
    void PriceColorSet(const StageObje& obje, Engine::Text& price);

    bool checked_ = false;
    bool wired_ = false;
};

// The next cup (and its room) for sale.
class CupReleaseButton final : public Engine::Component {
public:
    Engine::Handle<StageObjePurchase> stageObjePurchase;
    Engine::Handle<Engine::Image> priceframeImage; // optional
    Engine::Handle<Engine::Image> iconImage;       // optional
    Engine::Handle<Engine::Image> plusImage;       // optional
    Engine::Handle<Engine::Button> buyButton;
    Engine::Handle<Engine::Text> priceText;
    Engine::Handle<Engine::Text> nameText;
    Engine::Handle<Engine::Text> conditionText; // optional: what opens the room while it is not for sale, and its price
    Engine::Handle<Cup> cup;
    int cupId = 0;
    bool isOnSale = false;
    Engine::Color rackPriceColor{0.9f, 0.15f, 0.12f};
    Engine::Color getablePriceColor = Engine::Color::Black();
    std::vector<ShopSprite> plusSpriteList;

    void Initialize(Cup* cup);
    void SetOnSale(bool onSale);
    void TextColorSet();
    void Purchase();
    void ConditionTextSet(); // also after a language switch

private:
    bool checked_ = false;
    bool wired_ = false;
};

// One room of the drop-down.
class StageObjeAddDropDownNode final : public Engine::Component {
public:
    Engine::Handle<StageObjePurchase> stageObjePurchase; // set by the page that makes the entry
    Engine::Handle<Engine::Image> frameImage;            // optional
    Engine::Handle<Engine::Text> roomNameText;           // optional
    Engine::Handle<Engine::Image> lockedImage;           // optional
    int stageId = 1;

    void RoomChange();
};

#pragma once
// The diamond page of the diamond shop: the free diamonds for a rewarded video (available again after the
// server's interval, counted on the server-synchronised clock), the time ticket rows and the video-skip ticket
// rows. Every grant and exchange is decided by the server; the device takes its counts from the answers.
//
// A granted video whose diamonds the server has not confirmed leaves AdDiamondRequestFlag at 1 in the device
// store, beside the Idempotency-Key of that request; the next diamond spending (and the next boot) repeats the
// request first with the same key, so the server answers a grant it already paid with its first answer and
// never pays one video twice (it also pays at most one grant per interval).
#include <functional>
#include <string>
#include <vector>

#include "data/TicketMst.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/DateTime.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"
#include "net/IdempotencyKey.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
} // namespace Engine

class AdRewardManager;
class BuyCheck;
class DiamondItemShopManager;
class GameController;
class TicketNode;

class DiamondShopManager final : public Engine::Component {
public:
    // Process-wide; set by the boot flow (advert parameters 2 and 3, the server's diamond-video stamp).
    static inline int AdDiamondGetValue = 0;
    static inline int AdDiamondIntervalTime = 0; // seconds
    static inline Engine::DateTime AdDiamondLastUseTime{}; // the zero date-time: never used
    static void ResetToBuiltIn();                          // the three back to a fresh process's values

    Engine::Handle<GameController> gameController; // optional: the shop's own steps do not use it
    Engine::Handle<DiamondItemShopManager> diamondItemShopManager;
    Engine::Handle<AdRewardManager> adRewardManager; // optional: without it the free diamonds never start
    Engine::Handle<Engine::ScrollRect> scrollRect;   // optional: the page's scroll view (ScrollSet scrolls it)
    Engine::Handle<Engine::GameObject> timeTicketShop;      // optional: where ShopMove scrolls to
    Engine::Handle<Engine::GameObject> videoSkipTicketShop; // optional
    Engine::Handle<Engine::GameObject> diamondShop; // the shop's dialog object
    float scrollSpeed = 1;                     // ×100 canvas units per second of the scroll to a section
    Engine::Prefab timeTicketNode; // row builders: an object with a TicketNode
    Engine::Prefab videoSkipTicketNode;
    Engine::Handle<Engine::GameObject> timeTicketParent; // the rows' containers
    Engine::Handle<Engine::GameObject> videoSkipTicketParent;
    std::vector<TicketNode*> timeTicketNodeList;
    std::vector<TicketNode*> videoSkipTicketNodeList;
    std::vector<TicketMst> timeTicketMstList;
    std::vector<TicketMst> videoSkipTicketMstList;
    Engine::Handle<BuyCheck> buyCheck;
    Engine::Handle<Engine::GameObject> purchaseSuccessDialog;
    Engine::Handle<Engine::Text> purchaseSuccessItemNameText;
    Engine::Handle<Engine::GameObject> failureDialog; // optional: opened when a grant could not be confirmed
    Engine::Handle<Engine::Button> adDiamondButton;   // optional: interactable exactly while the video can start
    Engine::Handle<Engine::Text> adDiamondValueText;
    Engine::Handle<Engine::Text> adDiamondTimeText;
    Engine::Handle<Engine::Image> adDiamondPlusImage;
    std::vector<std::string> adDiamondPlusSpriteList; // 0: waiting, 1: available
    bool IsAdDiamondUseable = false;

    void Initialize();
    void AdDiamondTimeUpdate(); // every frame, through DiamondItemShopManager: availability and count-down
    void AdDiamondButtonSetActive(bool active);
    void AdDiamondButtonSet(); // the amount in the current language
    void AdDiamondGet();       // the free-diamond button
    void ShopMove(int moveNum); // 0-2 scroll to the time tickets; any other number opens without scrolling
    void TicketDataSet();
    void BuyRewardSet(const std::string& iconSprite, const std::string& itemName, const std::string& useValue,
                      std::function<void()> buyRewardAction);

    // The grant of a watched video, on the server; the button waits when it is confirmed.
    Engine::Task<void> AdDiamondRequest();

    // Before any diamond is spent: repeats an unconfirmed video grant. True when nothing is pending any more;
    // false (logged as "未付与のリワード課金通貨の通信失敗") when the repeat failed, and the spending must stop.
    static Engine::Task<bool> PendingAdDiamondSend();

    // The key of the pending grant (a fresh one when none is stored), and the end of the debt.
    static Lumo4::Network::IdempotencyKey PendingAdDiamondKey();
    static void PendingAdDiamondConfirmed();

    static int DebugFlag(); // 1 on debug accounts, for the history records

private:
    void BuildRows(const Engine::Prefab& prefab, Engine::GameObject* parent, std::vector<TicketNode*>& rows,
                   const std::vector<TicketMst>& msts);
    bool initialized_ = false;
    bool requesting_ = false; // a grant is on its way to the server
};

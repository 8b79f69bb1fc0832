#pragma once
// The ball collection page: one row per ball sold for game points (BallPurchaseNode), in master order. Only one
// ball is for sale at a time, the first unowned ball after an owned one; an owned ball can be selected as the
// one that is thrown. A purchase is recorded on the server first; points are taken only once the server's
// answer holds the ball. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "data/BallMst.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/routine/Task.h"
#include "progression/ShopSprite.h"

namespace Engine {
class Button;
class Image;
class Text;
} // namespace Engine

class BallPurchaseNode;
class BallThrow;
class BuyCheck;
class GameController;
class StageManager;

class BallStatusManager final : public Engine::Component {
public:
    Engine::Handle<GameController> gameController;
    Engine::Handle<BallThrow> ballThrow;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<BuyCheck> buyCheck;                   // optional: a purchase is confirmed there first
    Engine::Prefab ballPurchaceButtonOriginal;      // builds an object carrying a BallPurchaseNode
    Engine::Handle<Engine::GameObject> ballPurchaceButtonParent;
    std::vector<BallPurchaseNode*> ballPurchaceButtonList; // master order
    std::vector<ShopSprite> ballIconSprite;                // by ball id - 1; the last one past the end
    ShopSprite lockedBallSprite{"BallIconLocked", {0.35f, 0.33f, 0.32f}};

    void Initialize();
    void BallStatusUpdate(); // every frame: the price colour of the ball for sale, while the page is shown
    void BallDataReset();    // redraws every row
    void BallPurchaceEnd(const BallMst& ballMst, BallPurchaseNode* node, double usePoint);
    void BallSet(int ballId);
    void ConfirmPurchase(BallPurchaseNode* node); // through buyCheck when there is one
    // The server purchase. successAction runs only when the answer holds the ball; filerAction (may be empty)
    // on every other outcome.
    Engine::Task<void> BallDataIndert(int ballid, std::function<void()> successAction, std::function<void()> filerAction);

    const ShopSprite* BallIcon(int ballId) const;
    bool IsPurchasing() const { return purchasing_; }

    void OnEnable() override; // opens tutorial page 5 once the page is shown

private:
    void PurchaseSucceeded(BallPurchaseNode* node, int ballId, double usePoint);
    bool purchasing_ = false;
};

class BallPurchaseNode final : public Engine::Component {
public:
    Engine::Handle<BallStatusManager> ballPurchase;
    Engine::Handle<Engine::Image> ballIcon;         // optional
    Engine::Handle<Engine::Image> frameImage;       // optional
    Engine::Handle<Engine::Image> starImage;        // optional
    Engine::Handle<Engine::Image> setIconImage;     // optional
    Engine::Handle<Engine::Image> priceIconImage;   // optional
    Engine::Handle<Engine::Image> priceButtonFrame; // optional
    Engine::Handle<Engine::Button> buyButton;
    Engine::Handle<Engine::Button> setButton;
    Engine::Handle<Engine::Image> setButtonImage; // optional
    Engine::Handle<Engine::Text> throwPowerText;
    Engine::Handle<Engine::Image> throwPowerGauge; // a Filled image
    Engine::Handle<Engine::Text> throwPowerNameText;
    Engine::Handle<Engine::Text> pointRateText; // optional: the multiplier the ball gives each cup-in ("×1.10")
    Engine::Handle<Engine::Text> ballNameText;
    Engine::Handle<Engine::Text> priceText;
    Engine::Handle<Engine::Text> setText;

    ShopSprite throwPowerNormalSprite{"GaugeBar", {0.98f, 0.62f, 0.2f}};
    ShopSprite throwPowerLockSprite{"GaugeBarLock", {0.6f, 0.58f, 0.56f}};
    ShopSprite frameNormalSprite{"CardFrame", {1.0f, 0.98f, 0.94f}};
    ShopSprite frameSelectSprite{"CardFrameSelect", {1.0f, 0.86f, 0.55f}};
    ShopSprite frameLockSprite{"CardFrameLock", {0.78f, 0.76f, 0.74f}};
    ShopSprite starNormalSprite{"Star", {1.0f, 0.8f, 0.2f}};
    ShopSprite starLockSprite{"StarLock", {0.55f, 0.53f, 0.5f}};
    ShopSprite buyIconSprite{"CoinIcon", {1.0f, 0.85f, 0.3f}};
    ShopSprite notBuyIconSprite{"CoinIconLock", {0.55f, 0.53f, 0.5f}};
    ShopSprite priceFrameNormalSprite{"ButtonPrice", {0.55f, 0.8f, 0.45f}};
    ShopSprite priceFrameLockSprite{"ButtonPriceLock", {0.62f, 0.6f, 0.58f}};
    ShopSprite setButtonSprite{"ButtonSet", {0.98f, 0.86f, 0.6f}};
    ShopSprite setNowButtonSprite{"ButtonSetNow", {1.0f, 1.0f, 1.0f}};
    Engine::Color throwPowerNameNormalColor = Engine::Color::White();
    Engine::Color throwPowerNameLockColor = Engine::Color::White();
    Engine::Color nameNormalColor{0.3f, 0.3f, 0.3f};
    Engine::Color nameSelectColor = Engine::Color::White();
    Engine::Color nameLockColor = Engine::Color::White();
    Engine::Color priceNormalColor{0.3f, 0.3f, 0.3f};
    Engine::Color priceNotEnoughColor{0.9f, 0.15f, 0.12f};
    Engine::Color priceLockColor{0.9f, 0.15f, 0.12f};
    Engine::Color setNormalColor{0.3f, 0.3f, 0.3f};
    Engine::Color setSelectColor{0.9f, 0.15f, 0.12f};

    bool nextGetBall = false; // this ball is the one for sale
    BallMst ballMst;
    int ballId = 0;
    double price = 0;
    bool IsGet = false;

    void Initialize(BallStatusManager* owner, const BallMst& mst, bool nextGetBall, int nowSetBallId);
    void DataCheck(bool nextGetBall, int nowSetBallId);
    void PriceCheck();
    void Purchase(); // the buy button
    void BallSet();  // the select button

    // A point rate in percent as the row shows it: "×" and the multiplier with two decimals (110 → "×1.10").
    static std::string PointRateText(int pointRate);
};

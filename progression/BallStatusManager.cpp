/*
 * Builds the ball rows of the shop page and carries a purchase from the tap to the server's answer
 * and back into the rows. A tap goes through ConfirmPurchase and BallPurchaceEnd to
 * BallDataIndert, which replaces UserData::BallGetList with the server's list; PurchaseSucceeded
 * then takes the points and redraws. The rows draw from their own IsGet flags, so these must be
 * brought in line with that list before BallDataReset runs. purchasing_ keeps a second purchase
 * from starting while one is in flight.
 */
#include "progression/BallStatusManager.h"
#include <functional>
#include "net/IdempotencyKey.h"
#include "presentation/CommunicationFailureDialog.h"
#include "play/PlayTally.h"

#include <algorithm>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/controllers/BallController.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Localization.h"
#include "presentation/ModelInfomation.h"
#include "progression/BuyCheck.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

// Scans the whole list and relies on no order, because the list is kept in the server's order
// until PurchaseSucceeded sorts it.
bool Owns(int ballId) {
    return std::any_of(UserData::BallGetList.begin(), UserData::BallGetList.end(),
                       [ballId](const BallData& b) { return b.ballId == ballId; });
}

// Switches the whole object, not just the component. A null component is skipped, which is what
// lets a row leave out its optional pictures.
void SetActive(Engine::Component* c, bool active) {
    if (c) c->GetGameObject()->SetActive(active);
}

} // namespace

void BallStatusManager::OnEnable() {
    if (gameController) gameController->TutorialSet(5); // the page may be shown before the scene start wired it
}

// Call once per page: rows are appended to ballPurchaceButtonList without clearing it, so a second
// call would add a second set.
void BallStatusManager::Initialize() {
    // buyCheck is optional (a purchase then goes ahead unconfirmed).
    if (!ENGINE_REQUIRE_FIELDS(gameController, ballThrow, stageManager, ballPurchaceButtonOriginal,
                               ballPurchaceButtonParent))
        return;
    const int selected = ballThrow->SetBallId;
    const ModelInfomation& catalogue = ModelInfomation::Instance();
    bool previousOwned = false, forSaleMarked = false, first = true;
    for (const BallMst& mst : MstData::BallMsts) {
        // A ball the art catalogue has no texture for could not be thrown as itself: it gets no row, and the
        // one-for-sale rule runs over the rows that remain.
        if (mst.paid == 1 || !catalogue.BallTexCheck(mst.ballId)) continue;
        const bool owned = Owns(mst.ballId);
        Engine::GameObject* row = Engine::Instantiate(ballPurchaceButtonOriginal, ballPurchaceButtonParent);
        BallPurchaseNode* node = row ? row->GetComponentInChildren<BallPurchaseNode>(true) : nullptr;
        // With ownership yes, yes, no, no the third row is for sale. With yes, no, yes, no it is
        // the second, and forSaleMarked keeps the fourth locked. The first row is never for sale,
        // having no ball before it.
        const bool forSale = !first && previousOwned && !owned && !forSaleMarked;
        forSaleMarked = forSaleMarked || forSale;
        previousOwned = owned;
        first = false;
        if (!node) continue;
        row->GetTransform().SetLocalScale(Engine::Vector3::One());
        row->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
        // Must come before Initialize, whose DataCheck reads IsGet to choose the row's look.
        node->IsGet = owned;
        node->Initialize(this, mst, forSale, selected);
        ballPurchaceButtonList.push_back(node);
    }
}

// With three icons, ball 1 gets index 0 and ball 7 gets min(6, 2) = 2, the last. An id below 1 has
// to be refused before the subtraction, since -1 cast to size_t would be huge and clamp to the
// last icon too. The pointer is into ballIconSprite and lasts only as long as that vector is
// unchanged.
const ShopSprite* BallStatusManager::BallIcon(int ballId) const {
    if (ballIconSprite.empty() || ballId < 1) return nullptr;
    return &ballIconSprite[std::min(static_cast<std::size_t>(ballId - 1), ballIconSprite.size() - 1)];
}

void BallStatusManager::BallStatusUpdate() {
    if (!GetGameObject()->GetActiveInHierarchy()) return;
    for (BallPurchaseNode* node : ballPurchaceButtonList)
        if (node && node->nextGetBall) node->PriceCheck();
}

// Applies the same one-for-sale rule as Initialize, but from the rows' IsGet flags instead of the
// owned list. Refresh those flags first whenever ownership may have changed.
void BallStatusManager::BallDataReset() {
    const int selected = ballThrow ? ballThrow->SetBallId : SaveData::SetBallId();
    bool previousOwned = false, forSaleMarked = false, first = true;
    for (BallPurchaseNode* node : ballPurchaceButtonList) {
        if (!node) continue;
        const bool forSale = !first && previousOwned && !node->IsGet && !forSaleMarked;
        forSaleMarked = forSaleMarked || forSale;
        previousOwned = node->IsGet;
        first = false;
        node->DataCheck(forSale, selected);
    }
}

void BallStatusManager::ConfirmPurchase(BallPurchaseNode* node) {
    if (!node || !node->nextGetBall || purchasing_) return;
    // The confirmation may be answered after the page or the row is gone, so the closure holds
    // handles and does nothing if either is lost. BallPurchaceEnd checks the balance again at that
    // moment.
    Engine::Handle<BallStatusManager> self(this);
    Engine::Handle<BallPurchaseNode> row(node);
    auto buy = [self, row] {
        BallStatusManager* m = self.Get();
        BallPurchaseNode* n = row.Get();
        if (m && n) m->BallPurchaceEnd(n->ballMst, n, n->price);
    };
    if (!buyCheck || node->price > Wallet::GamePoint) {
        buy(); // nothing to confirm when the points do not cover it: it only logs
        return;
    }
    const ShopSprite* icon = BallIcon(node->ballId);
    buyCheck->BuyRewardSet(icon ? icon->name : std::string(), Localization::ChangeText(node->ballMst.name),
                           DoubleExtensions::ToReadableString(node->price), buy);
}

void BallStatusManager::BallPurchaceEnd(const BallMst& mst, BallPurchaseNode* node, double usePoint) {
    if (usePoint > Wallet::GamePoint) {
        Engine::Log::Debug("ポイント足りない");
        return;
    }
    if (purchasing_) return; // a second tap while the first purchase is in flight
    Engine::Handle<BallStatusManager> self(this);
    Engine::Handle<BallPurchaseNode> row(node);
    const int id = mst.ballId;
    // No failure action is passed, because BallDataIndert itself redraws the rows when the
    // purchase fails.
    BallDataIndert(
        id,
        [self, row, id, usePoint] {
            if (BallStatusManager* m = self.Get()) m->PurchaseSucceeded(row.Get(), id, usePoint);
        },
        nullptr)
        .Forget();
}

// Without a stored user id it fails at once, before the flag or the loading overlay is touched.
// Otherwise both are set here and released below on success and failure alike.
Engine::Task<void> BallStatusManager::BallDataIndert(int ballid, std::function<void()> successAction,
                                                     std::function<void()> filerAction) {
    const std::string generateId = SaveData::GenerateId();
    if (generateId.empty()) {
        if (filerAction) filerAction();
        co_return;
    }
    Engine::Handle<BallStatusManager> self(this);
    purchasing_ = true;
    LoadingState::Loading(true, 30);
    bool bought = false;
    try {
        // Named, not temporaries of the co_await: this compiler destroys a closure temporary there twice.
        const std::string url = Url::WebAPI();
        // Made once, outside the send closure, so that every retry carries the same key and can be
        // recognised as the same purchase.
        const auto key = Lumo4::Network::IdempotencyKey::New();
        std::function<Engine::Task<WebAPI::BallController::BallTblListMpo>()> send = [=] {
            return WebAPI::BallController(url).InsertBallTbl(generateId, ballid, key);
        };
        std::function<void(bool)> overlay = [](bool on) { LoadingState::Loading(on, 30); };
        const auto answer = co_await CommunicationFailureDialog::WithRetry(std::move(send), std::move(overlay));
        std::vector<BallData> balls;
        if (answer.ballTblDataList)
            for (const auto& b : *answer.ballTblDataList)
                if (b) balls.emplace_back(b->ball_id);
        // The server's list replaces the local one whole, and a missing list counts as empty.
        // Success is judged by finding the ball in it, not by the call returning. If the request
        // throws, the local list stays as it was.
        UserData::BallGetList = std::move(balls);
        bought = Owns(ballid);
        if (!bought) Engine::Log::Error("ボール購入失敗: the server did not add ball " + std::to_string(ballid));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("ボール購入失敗\n") + e.what());
    }
    // The page may have been destroyed during the wait, so from here on it is reached only through
    // the handle, never through this.
    if (BallStatusManager* m = self.Get()) m->purchasing_ = false;
    if (bought && successAction) successAction();
    if (!bought) {
        // The list is the server's either way: redraw it as the server holds it.
        if (BallStatusManager* m = self.Get()) {
            for (BallPurchaseNode* n : m->ballPurchaceButtonList)
                if (n) n->IsGet = Owns(n->ballId);
            m->BallDataReset();
        }
        if (filerAction) filerAction();
    }
    LoadingState::Loading(false, 30);
}

void BallStatusManager::PurchaseSucceeded(BallPurchaseNode* node, int ballId, double usePoint) {
    PlayTally::Purchase("ball");
    if (node) node->IsGet = true;
    std::vector<BallData>& list = UserData::BallGetList;
    // std::unique drops only neighbouring duplicates, so the sort must come first: ids 3, 1, 3
    // become 1, 3, 3 and then 1, 3. The lower_bound insertion below needs the same ascending
    // order.
    std::sort(list.begin(), list.end(), [](const BallData& a, const BallData& b) { return a.ballId < b.ballId; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const BallData& a, const BallData& b) { return a.ballId == b.ballId; }),
               list.end());
    if (!Owns(ballId))
        list.insert(
            std::lower_bound(list.begin(), list.end(), ballId, [](const BallData& a, int id) { return a.ballId < id; }),
            BallData(ballId));
    ballThrow->HaveBallPointRateCheck();
    for (BallPurchaseNode* n : ballPurchaceButtonList)
        if (n) n->IsGet = Owns(n->ballId);
    // Redrawn before the points are taken, so the price colour set here still reflects the old
    // balance; BallStatusUpdate recolours the row for sale afterwards.
    BallDataReset();
    Wallet::SubGamePoint(usePoint);
    for (Cup* cup : stageManager->cupList)
        if (cup->GetActive()) cup->CupInPointCheck();
    SaveData::SaveBallListLocal();
}

void BallStatusManager::BallSet(int ballId) {
    if (!Owns(ballId)) return;
    // The selection goes to ballThrow first, because BallDataReset reads the selected id back from
    // there.
    ballThrow->BallSet(ballId);
    BallDataReset();
}

void BallPurchaseNode::Initialize(BallStatusManager* owner, const BallMst& mst, bool forSale, int nowSetBallId) {
    ballPurchase = owner;
    // The row's pictures (icon, frame, star, marks) are optional; its labels and buttons are not.
    if (!ENGINE_REQUIRE_FIELDS(ballPurchase, buyButton, setButton, priceText, setText, ballNameText, throwPowerText,
                               throwPowerNameText, throwPowerGauge))
        return;
    ballMst = mst;
    ballId = mst.ballId;
    throwPowerText->text = std::to_string(mst.throwPower);
    // Throw power is on a scale of 100, so 65 fills the gauge to 0.65.
    throwPowerGauge->SetFillAmount(static_cast<float>(mst.throwPower) / 100.0f);
    if (pointRateText) pointRateText->text = PointRateText(mst.pointRate);
    // Price has to be set before DataCheck, which ends in PriceCheck and compares it with the
    // wallet.
    price = mst.pointPrice;
    priceText->text = DoubleExtensions::ToReadableString(price);
    DataCheck(forSale, nowSetBallId);
    GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
}

// Picks one of four looks, tested in this order: selected, for sale, owned, locked. The normal
// icon, gauge and colours are applied first, so the locked branch only overrides them and a row
// that is unlocked later gets them back.
void BallPurchaseNode::DataCheck(bool forSale, int nowSetBallId) {
    if (const ShopSprite* icon = ballPurchase->BallIcon(ballId)) ApplySprite(ballIcon, *icon);
    nextGetBall = forSale;
    Localization::SetChangeText(ballMst.name, ballNameText);
    ballNameText->color = nameNormalColor;
    ApplySprite(throwPowerGauge, throwPowerNormalSprite);
    throwPowerNameText->color = throwPowerNameNormalColor;
    priceText->color = priceNormalColor;
    bool buyMode = false;
    if (IsGet && nowSetBallId == ballId) {
        ApplySprite(frameImage, frameSelectSprite);
        SetActive(starImage, false);
        ballNameText->color = nameSelectColor;
        SetActive(priceIconImage, false);
        SetActive(setIconImage, true);
        Localization::SetLocalizationText("shop.ball.selected", setText); // follows a language switch
        setText->color = setSelectColor;
        ApplySprite(setButtonImage, setNowButtonSprite);
    } else if (nextGetBall) {
        buyButton->interactable = true;
        ApplySprite(frameImage, frameNormalSprite);
        SetActive(starImage, true);
        ApplySprite(starImage, starNormalSprite);
        SetActive(setIconImage, false);
        SetActive(priceIconImage, true);
        ApplySprite(priceIconImage, buyIconSprite);
        ApplySprite(priceButtonFrame, priceFrameNormalSprite);
        buyMode = true;
    } else if (IsGet) {
        ApplySprite(frameImage, frameNormalSprite);
        SetActive(starImage, false);
        SetActive(priceIconImage, false);
        SetActive(setIconImage, true);
        Localization::SetLocalizationText("shop.ball.select", setText);
        setText->color = setNormalColor;
        ApplySprite(setButtonImage, setButtonSprite);
    } else {
        // A locked row still shows its button and price, but the button is dead until the for-sale
        // branch enables it again.
        buyButton->interactable = false;
        ApplySprite(frameImage, frameLockSprite);
        SetActive(starImage, true);
        ApplySprite(starImage, starLockSprite);
        SetActive(setIconImage, false);
        SetActive(priceIconImage, true);
        ApplySprite(priceIconImage, notBuyIconSprite);
        priceText->color = priceLockColor;
        ballNameText->color = nameLockColor;
        throwPowerNameText->color = throwPowerNameLockColor;
        ApplySprite(throwPowerGauge, throwPowerLockSprite);
        ApplySprite(ballIcon, ballPurchase->lockedBallSprite);
        ApplySprite(priceButtonFrame, priceFrameLockSprite);
        buyMode = true;
    }
    // The buy button with its price and the select button exclude each other; buyMode decides
    // which of them the row shows.
    SetActive(buyButton, buyMode);
    SetActive(priceText, buyMode);
    SetActive(setButton, !buyMode);
    // Comes last so that it can override the normal price colour when the points fall short. It
    // leaves rows that are not for sale alone, so the lock colour stays.
    PriceCheck();
}

void BallPurchaseNode::PriceCheck() {
    if (!nextGetBall) return;
    // A price equal to the balance counts as affordable, matching the test in BallPurchaceEnd: at
    // 500 points a price of 500 is normal and 501 is not.
    priceText->color = price <= Wallet::GamePoint ? priceNormalColor : priceNotEnoughColor;
}

void BallPurchaseNode::Purchase() {
    if (ballPurchase) ballPurchase->ConfirmPurchase(this); // a row not initialized yet has no owner
}

void BallPurchaseNode::BallSet() {
    if (ballPurchase) ballPurchase->BallSet(ballId);
}

std::string BallPurchaseNode::PointRateText(int pointRate) {
    // Negative rates are clamped to 0 and read "×0.00"; otherwise both the quotient and the
    // remainder could carry a minus sign.
    const int rate = std::max(pointRate, 0);
    std::string hundredths = std::to_string(rate % 100);
    // Pads the decimals: 105 leaves a remainder of 5, which becomes "05" and gives "×1.05" instead
    // of "×1.5".
    if (hundredths.size() < 2) hundredths.insert(0, 1, '0');
    return "×" + std::to_string(rate / 100) + "." + hundredths;
}

/*
 * Fills one decoration row from its master object and carries its purchase from the tap to the
 * server's answer. Initialize is run again at the list's redraws and settles the row as hidden,
 * sold, on sale or regular. BuyCheckOpen hands the confirmation a callback to Purchase, which
 * starts the coroutine Save. Save first settles any owed video grant, then sends the purchase,
 * takes Wallet::Diamond from the answer and passes the owned list to
 * DecorationObjePurchase::Purchased. No price is subtracted on the device.
 */
#include "progression/DecorationObjePurchaseNode.h"
#include <functional>
#include "net/IdempotencyKey.h"
#include "presentation/CommunicationFailureDialog.h"

#include "data/DecorationObjeData.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/controllers/HistoryController.h"
#include "net/controllers/UserPropertyController.h"
#include "play/DecorationObje.h"
#include "presentation/Localization.h"
#include "progression/BuyCheck.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/DiamondShopManager.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

void SetActive(Engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

} // namespace

std::string DecorationObjePurchaseNode::DecorationIconName(int objeId) {
    return "DecorationIcon" + std::to_string(objeId);
}

std::string DecorationObjePurchaseNode::IconSprite() const {
    if (!sprite.empty()) return sprite;
    return Obje ? DecorationIconName(Obje->GetObjeId()) : std::string();
}

// The cases are tested in order, each with its own return: not on sale wins over sold, and sold
// wins over the sale. A null obje stops after Obje is cleared, so the old texts stay but
// BuyCheckOpen and Purchase do nothing.
void DecorationObjePurchaseNode::Initialize(DecorationObje* obje, bool notOnSale, BuyCheck* buyCheck,
                                            const std::string& sprite) {
    // Checked at the first of the list's redraws; the sale mark, the room name and the count-down are optional.
    if (!checked_) {
        // Set before the check, so a row with missing fields is reported once and later redraws
        // stop at wired_.
        checked_ = true;
        wired_ = ENGINE_REQUIRE_FIELDS(decorationObjePurchase, nameText, priceAreaImage, plusImage, priceText,
                                       itemIconImage);
    }
    if (!wired_) return;
    Obje = obje;
    this->buyCheck = buyCheck;
    IsNotOnSale = notOnSale;
    // An empty argument keeps the icon given by an earlier call.
    if (!sprite.empty()) this->sprite = sprite;
    if (!obje) return;
    price = obje->Price();
    objeName = obje->ObjeName();
    IsDiscount = obje->IsDiscount();
    itemIconImage->sprite = IconSprite();
    priceText->text = std::to_string(price);
    Engine::GameObject* self = GetGameObject();
    // Shown before the cases are tested, because an earlier pass may have hidden the row as not on
    // sale and its cup may have become available since.
    self->SetActive(true);
    nameText->text = Localization::ChangeText(objeName);
    if (stageNameText)
        for (const CupMst& cup : MstData::CupMsts)
            if (cup.cupId == obje->CupId())
                stageNameText->text = Localization::ChangeText(cup.room_name.empty() ? cup.nameStr : cup.room_name);
    // The object's name says the row's state, without spaces so that a script can click it by its path.
    const std::string name = "DecorationObje" + std::to_string(obje->GetObjeId()) + "Button";
    // For object id 12 the name becomes "DecorationObje12ButtonNotOnSale"; a sold row ends in
    // "Sold", a discounted one in "Sale", and a regular one has no suffix.
    if (notOnSale) {
        self->SetActive(false);
        self->SetName(name + "NotOnSale");
        return;
    }
    if (obje->Unlock() == 1) {
        IsSoldOut = 1;
        self->SetName(name + "Sold");
        SetActive(saleImage, false);
        priceAreaImage->SetActive(false);
        priceText->text = Localization::GetText("common.soldout");
        TextColorSet();
        return;
    }
    IsSoldOut = 0;
    if (IsDiscount) {
        SetActive(saleImage, true);
        if (countDownText) countDownText->GetGameObject()->SetActive(true);
        self->SetName(name + "Sale");
    } else {
        SetActive(saleImage, false);
        if (countDownText) countDownText->GetGameObject()->SetActive(false);
        self->SetName(name);
    }
    TextColorSet();
}

void DecorationObjePurchaseNode::TextColorSet() {
    if (!wired_) return; // a row whose wiring check failed (the test's assert handler returned)
    // An exact match counts as covered: with a price of 100, 100 diamonds give getablePriceColor
    // and sprite 1, 99 give rackPriceColor and sprite 0. The price is the one stored by the last
    // Initialize.
    const bool covered = Wallet::Diamond >= price;
    priceText->color = covered ? getablePriceColor : rackPriceColor;
    if (plusSpriteList.size() >= 2) plusImage->sprite = plusSpriteList[covered ? 1 : 0];
}

void DecorationObjePurchaseNode::SetCountDown(const std::string& text, bool ended) {
    if (countDownText) countDownText->text = text;
    if (ended) {
        if (countDownText) countDownText->GetGameObject()->SetActive(false);
        SetActive(saleImage, false);
    }
}

void DecorationObjePurchaseNode::BuyCheckOpen() {
    if (!buyCheck || !Obje) return;
    // The callback runs later, so it holds a handle instead of this and does nothing when Get
    // returns null.
    Engine::Handle<DecorationObjePurchaseNode> self(this);
    buyCheck->BuyRewardSet(IconSprite(), Localization::ChangeText(Obje->ObjeName()), std::to_string(Obje->Price()),
                           [self] {
                               if (DecorationObjePurchaseNode* row = self.Get()) row->Purchase();
                           });
}

// Tests the row again at confirmation time, as the balance or the sold state may have changed
// while the dialog was open.
void DecorationObjePurchaseNode::Purchase() {
    if (IsSoldOut == 1 || !Obje) return;
    if (Wallet::Diamond < Obje->Price()) return;
    Save().Forget();
}

// Started with Forget, so nobody waits for its result. The loading overlay is switched on here,
// and each way out through co_return has to switch it off again.
Engine::Task<void> DecorationObjePurchaseNode::Save() {
    LoadingState::Loading(true, 30);
    if (!co_await DiamondShopManager::PendingAdDiamondSend()) {
        LoadingState::Loading(false, 0);
        co_return;
    }
    const std::string id = SaveData::GenerateId();
    if (id.empty()) {
        LoadingState::Loading(false, 0);
        co_return;
    }
    const int objeId = Obje->GetObjeId();
    // Read after PendingAdDiamondSend, which may have replaced the balance. Otherwise the history
    // below would mix the video's diamonds into the purchase.
    const int before = Wallet::Diamond;
    WebAPI::UserPropertyController::DecorationObjeMpo answer;
    try {
        // Named, not temporaries of the co_await: this compiler destroys a closure temporary there twice.
        const std::string url = Url::WebAPI();
        const int price = Obje->Price();
        // Made once outside send and captured by value, so each repeat by WithRetry carries the
        // same key, id and price.
        const auto key = Lumo4::Network::IdempotencyKey::New();
        std::function<Engine::Task<WebAPI::UserPropertyController::DecorationObjeMpo>()> send = [=] {
            return WebAPI::UserPropertyController(url).DecoObjeInsert(id, objeId, price, key);
        };
        std::function<void(bool)> overlay = [](bool on) { LoadingState::Loading(on, 30); };
        answer = co_await CommunicationFailureDialog::WithRetry(std::move(send), std::move(overlay));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("通信エラー :　エラーメッセージ出す\n") + e.what());
        LoadingState::Loading(false, 0);
        co_return;
    }
    // Taken before success is tested, so a refused purchase also corrects the balance, and the
    // list is then recoloured against it.
    Wallet::Diamond = answer.diamond;
    if (answer.success != 1) {
        decorationObjePurchase->TextColorSet();
        LoadingState::Loading(false, 0);
        co_return;
    }
    IsSoldOut = 1;
    // The owned list becomes the server's; an answer without one keeps ours.
    std::vector<DecorationObjeData> owned;
    if (answer.obje_list) {
        for (const auto& r : *answer.obje_list)
            if (r) owned.emplace_back(r->id);
    } else {
        owned = UserData::DecorationObjeGetList;
    }
    // Makes sure the bought decoration is in the list even if the answer leaves it out: owned 3
    // and 7 with objeId 9 becomes 3, 7, 9.
    bool listed = false;
    for (const DecorationObjeData& d : owned) listed = listed || d.id == objeId;
    if (!listed) owned.emplace_back(objeId);
    decorationObjePurchase->Purchased(*this, std::move(owned));
    LoadingState::Loading(false, 0);
    const int after = Wallet::Diamond;
    // The purchase already stands, so a failed history record is only logged. A balance going from
    // 500 to 380 is recorded as a change of -120.
    try {
        co_await WebAPI::HistoryController(Url::WebAPI())
            .HstDiamond(id, 3, "オブジェクト購入", before, after - before, after,
                        Engine::Application::Instance().Version(), DiamondShopManager::DebugFlag());
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String("課金通貨オブジェクト購入ヒストリー送信失敗\n{0}", e.what()));
    }
}

/*
 * Runs the diamond page: it builds the ticket rows, times the free-diamond button and has the
 * server grant diamonds for a watched video. A grant goes from AdDiamondGet through the advert's
 * callback to AdDiamondRequest, which stores a flag and a key before sending and clears them once
 * the server answers. If that fails, PendingAdDiamondSend repeats the request with the stored key
 * before diamonds are spent. Both paths set the shared AdDiamondLastUseTime, from which
 * AdDiamondTimeUpdate derives the button's state and the count-down.
 */
#include "progression/DiamondShopManager.h"
#include "play/PlayTally.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/controllers/HistoryController.h"
#include "net/controllers/ShopController.h"
#include "net/controllers/UserController.h"
#include "play/GameController.h"
#include "presentation/Localization.h"
#include "presentation/ScrollSet.h"
#include "progression/BuyCheck.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/TimeTicketNode.h"
#include "progression/TimeToString.h"
#include "progression/VideoSkipTicketNode.h"
#include "services/ads/AdRewardManager.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

namespace {

// Ticks are copied without conversion, so both types have to count them from the same origin.
Engine::DateTime FromInstant(const TosswayWebAPI::ServerShared::Instant& t) {
    return Engine::DateTime::FromTicks(t.ToTicks());
}

// The free-diamond amount in the current language: key "89" used as a format with the amount as {0}.
std::string AdDiamondText() {
    return Engine::Format::String(Localization::GetText("89"), DiamondShopManager::AdDiamondGetValue);
}

} // namespace

constexpr const char* PendingKeyName = "AdDiamondRequestKey"; // the Idempotency-Key of the pending grant

int DiamondShopManager::DebugFlag() { return GameController::IsDebug ? 1 : 0; }

// A fresh key is returned but not stored, so two calls with an empty store give two different
// keys.
Lumo4::Network::IdempotencyKey DiamondShopManager::PendingAdDiamondKey() {
    const std::string text = Engine::KeyValueStore::Instance().GetString(PendingKeyName);
    return text.empty() ? Lumo4::Network::IdempotencyKey::New() : Lumo4::Network::IdempotencyKey(text);
}

void DiamondShopManager::PendingAdDiamondConfirmed() {
    // The flag is cleared first: at 0, PendingAdDiamondSend no longer reads the key, and the next
    // AdDiamondRequest overwrites whatever is left of it.
    SaveData::SetAdDiamondRequestFlag(0);
    Engine::KeyValueStore::Instance().SetString(PendingKeyName, "");
}

// ---- set-up --------------------------------------------------------------------------------------------------

template <class Node>
void DiamondShopManager::BuildRows(const Engine::Prefab& prefab, Engine::GameObject* parent, std::vector<Node*>& rows,
                                   const std::vector<TicketMst>& msts) {
    // The old rows are destroyed first, so running Initialize again replaces the rows instead of
    // doubling them.
    for (Node* row : rows)
        if (row) Engine::GameObject::Destroy(row->GetGameObject());
    rows.clear();
    for (std::size_t i = 0; i < msts.size(); ++i) {
        Engine::GameObject* copy = Engine::Instantiate(prefab, parent);
        Node* row = copy ? copy->GetComponent<Node>() : nullptr;
        if (!row) continue;
        copy->SetName(copy->GetName() + std::to_string(msts[i].ticketId)); // a path a script can click
        // The index is the position in msts, not in rows. If the second of three copies has no
        // Node component, rows holds two entries with the indices 0 and 2.
        row->Initialize(this, static_cast<int>(i), msts[i]);
        rows.push_back(row);
    }
}

void DiamondShopManager::Initialize() {
    // adRewardManager, scrollRect, failureDialog, adDiamondButton and the free-diamond picture and count-down are
    // optional.
    if (!ENGINE_REQUIRE_FIELDS(diamondItemShopManager, buyCheck, diamondShop, purchaseSuccessDialog,
                               purchaseSuccessItemNameText, adDiamondValueText, timeTicketNode, videoSkipTicketNode,
                               timeTicketParent, videoSkipTicketParent))
        return;
    timeTicketMstList.clear();
    videoSkipTicketMstList.clear();
    // Splits the one master table by ticketType, keeping its order; entries of other types get no
    // row.
    for (const TicketMst& t : MstData::TimeTicketMsts) {
        if (t.ticketType == 1)
            timeTicketMstList.push_back(t);
        else if (t.ticketType == 2)
            videoSkipTicketMstList.push_back(t);
    }
    BuildRows(timeTicketNode, timeTicketParent, timeTicketNodeList, timeTicketMstList);
    BuildRows(videoSkipTicketNode, videoSkipTicketParent, videoSkipTicketNodeList, videoSkipTicketMstList);
    AdDiamondButtonSet();
    const Engine::DateTime zero{};
    // Available if never used or once the interval has fully passed. With a last use at 12:00:00
    // and an interval of 3600, 12:59:59 is still waiting and 13:00:00 is available, which agrees
    // with the remaining <= 0 test in AdDiamondTimeUpdate.
    const bool available = AdDiamondLastUseTime == zero ||
                           !(AdDiamondLastUseTime.AddSeconds(AdDiamondIntervalTime) > GameClock::NowTime());
    AdDiamondButtonSetActive(available);
    initialized_ = true;
}

void DiamondShopManager::AdDiamondButtonSet() { adDiamondValueText->text = AdDiamondText(); }

// ---- free diamonds -------------------------------------------------------------------------------------------

void DiamondShopManager::AdDiamondButtonSetActive(bool active) {
    IsAdDiamondUseable = active;
    if (active && adDiamondTimeText) Localization::SetLocalizationText("66", adDiamondTimeText);
    if (adDiamondPlusSpriteList.size() >= 2 && adDiamondPlusImage)
        adDiamondPlusImage->sprite = adDiamondPlusSpriteList[active ? 1 : 0];
    // requesting_ keeps the button off while a grant is on its way, even when the wait itself is
    // over.
    if (adDiamondButton) adDiamondButton->interactable = active && !requesting_;
}

// Switches between available and waiting by the time left: an interval of 3600 with 600 seconds
// elapsed leaves 3000 to show. The state only changes through AdDiamondButtonSetActive, so the
// label, picture and button change together.
void DiamondShopManager::AdDiamondTimeUpdate() {
    // While a grant is owed the button cannot start another video (AdDiamondGet refuses it).
    if (adDiamondButton)
        adDiamondButton->interactable = IsAdDiamondUseable && !requesting_ && SaveData::AdDiamondRequestFlag() != 1;
    const float elapsed = static_cast<float>((GameClock::NowTime() - AdDiamondLastUseTime).TotalSeconds());
    const float remaining = static_cast<float>(AdDiamondIntervalTime) - elapsed;
    if (IsAdDiamondUseable) {
        // A grant confirmed elsewhere (the repeat before a spending) starts the wait here too.
        if (AdDiamondLastUseTime != Engine::DateTime{} && remaining > 0) AdDiamondButtonSetActive(false);
        return;
    }
    if (remaining <= 0) {
        AdDiamondButtonSetActive(true);
        return;
    }
    if (adDiamondTimeText) {
        // The label is no longer the waiting word; it must not follow a language change.
        Localization::SetLocalizationText("", adDiamondTimeText);
        adDiamondTimeText->text = TimeToString::GetTimeString(remaining, true);
    }
}

// Refuses while a grant is owed, during the wait and during a request. Without the first test, a
// second video would overwrite the stored key of the grant still owed, and that one could no
// longer be repeated under its own key.
void DiamondShopManager::AdDiamondGet() {
    if (SaveData::AdDiamondRequestFlag() == 1 || !IsAdDiamondUseable || requesting_) return;
    if (!adRewardManager) return;
    Engine::Handle<DiamondShopManager> self(this);
    adRewardManager->RewardStart(
        AdRewardManager::DiamondVideo,
        [self] {
            if (DiamondShopManager* m = self.Get()) m->AdDiamondRequest().Forget();
        },
        nullptr, nullptr);
}

Engine::Task<void> DiamondShopManager::AdDiamondRequest() {
    requesting_ = true;
    if (adDiamondButton) adDiamondButton->interactable = false;
    // The reward is owed from here on: the flag and the request's key survive a crash until the server's answer
    // clears them, and every repeat carries the same key.
    const Lumo4::Network::IdempotencyKey key = Lumo4::Network::IdempotencyKey::New();
    // The key is written before the flag, so a flag of 1 has its key beside it. A flag without one
    // would make PendingAdDiamondKey invent a new key, and the server could not recognise the
    // repeat.
    Engine::KeyValueStore::Instance().SetString(PendingKeyName, key.Text());
    SaveData::SetAdDiamondRequestFlag(1);
    SaveData::Flush();
    const std::string id = SaveData::GenerateId();
    const std::string url = Url::WebAPI();
    std::optional<std::string> failure;
    bool confirmed = false;
    // Read again once the answer is in, so a balance change during the wait is not counted as part
    // of the grant in the history.
    int before = Wallet::Diamond;
    try {
        const auto property = co_await WebAPI::ShopController(url).AdDiamondGet(id, 2, key);
        // The server's answer is the grant: the total is taken from it at once, whatever happens next.
        before = Wallet::Diamond;
        Wallet::Diamond = property.diamond;
        PendingAdDiamondConfirmed();
        // Set between the two calls: if only the time update fails, the diamonds are already
        // granted and the code goes on as a success, with failure telling that the stamp is
        // missing.
        confirmed = true;
        PlayTally::Claim("freeDiamond");
        const auto times = co_await WebAPI::UserController(url).UpdateUserTimeData(id, 4);
        AdDiamondLastUseTime = FromInstant(times.diamond_get_video_datetime);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    requesting_ = false;
    // Reached only after a caught exception, so failure holds a text. The flag and key stay stored
    // for a later repeat, and AdDiamondTimeUpdate keeps the button off as long as the flag is 1.
    if (!confirmed) {
        Engine::Log::Error("リワードでの課金通貨獲得失敗\n" + *failure);
        if (failureDialog) failureDialog->SetActive(true);
        AdDiamondButtonSetActive(IsAdDiamondUseable);
        TicketDataSet();
        co_return;
    }
    // Without the server's stamp the wait runs from now: the server stamped the grant itself.
    if (failure) AdDiamondLastUseTime = GameClock::NowTime();
    const int after = Wallet::Diamond;
    purchaseSuccessItemNameText->text = AdDiamondText();
    purchaseSuccessDialog->SetActive(true);
    const std::string version = Engine::Application::Instance().Version();
    // The two history records have separate try blocks, so a failure of the first does not stop
    // the second, and neither touches the grant.
    try {
        co_await WebAPI::HistoryController(url).HstDiamond(id, 1, "リワード動画", before, after - before, after,
                                                           version, DebugFlag());
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String("課金通貨のリワード動画ヒストリー送信失敗\n{0}", e.what()));
    }
    try {
        co_await WebAPI::HistoryController(url).UseVideo(id, 3, "課金通貨獲得", std::to_string(after - before),
                                                         DebugFlag());
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String("課金通貨の動画ヒストリー送信失敗\n{0}", e.what()));
    }
    // AdDiamondTimeUpdate may have started the wait already while the history calls ran, since the
    // last use time is set before them; repeating it changes nothing.
    AdDiamondButtonSetActive(false);
    TicketDataSet();
}

// Static, so a purchase can call it without the page: it works only on the saved flag and key, the
// wallet and the shared last use time. On an exception the flag and key remain, and the next
// spending tries again.
Engine::Task<bool> DiamondShopManager::PendingAdDiamondSend() {
    if (SaveData::AdDiamondRequestFlag() != 1) co_return true;
    try {
        const auto property = co_await WebAPI::ShopController(Url::WebAPI())
                                  .AdDiamondGet(SaveData::GenerateId(), 2, PendingAdDiamondKey());
        Wallet::Diamond = property.diamond;
        PendingAdDiamondConfirmed();
        // The server stamped the grant when it paid it; waiting from now never offers a video it would refuse.
        AdDiamondLastUseTime = GameClock::NowTime();
        co_return true;
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String("未付与のリワード課金通貨の通信失敗\n{0}", e.what()));
    }
    co_return false;
}

// ---- rows, confirmation, page move ----------------------------------------------------------------------------

void DiamondShopManager::TicketDataSet() {
    for (TimeTicketNode* row : timeTicketNodeList)
        if (row) row->TicketDataSet();
    for (VideoSkipTicketNode* row : videoSkipTicketNodeList)
        if (row) row->TicketDataSet();
}

void DiamondShopManager::BuyRewardSet(const std::string& iconSprite, const std::string& itemName,
                                      const std::string& useValue, std::function<void()> buyRewardAction) {
    buyCheck->BuyRewardSet(iconSprite, itemName, useValue, std::move(buyRewardAction));
}

// The dialog and the diamond page are activated before the scroll starts, so it runs on the
// visible page. Without a target, a scroll view or a RectTransform, the page just opens where it
// is.
void DiamondShopManager::ShopMove(int moveNum) {
    Engine::GameObject* target = moveNum >= 0 && moveNum <= 2 ? timeTicketShop : nullptr;
    diamondShop->SetActive(true);
    diamondItemShopManager->TabChange(1);
    if (target && scrollRect) {
        if (auto* item = target->GetComponent<Engine::RectTransform>())
            StartCoroutine(ScrollSet::AdjusVerticalScroll(scrollRect, item, scrollSpeed));
    }
}

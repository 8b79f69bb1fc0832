/*
 * Shows one time ticket row, decides whether it offers a held ticket or a purchase for diamonds,
 * and carries out the exchange with the server. Redrawing first reads the held count from Wallet
 * into getFree, and that flag then selects the visible buttons, the price in the dialog and the
 * request sent. A click goes through GetPoint, the shop manager's confirmation dialog, GetCheck
 * and Exchange; GetAction pays the points after the server accepts. Wallet is shared with the
 * other rows, so an exchange ends by asking the manager to refresh them too.
 */
#include "progression/TimeTicketNode.h"
#include "play/PlayTally.h"

#include <optional>

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/Url.h"
#include "net/controllers/HistoryController.h"
#include "net/controllers/UserPropertyController.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Localization.h"
#include "progression/DiamondShopManager.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

void SetActive(Engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

// Switches the button's whole game object, so the button disappears rather than being greyed out;
// Redraw uses interactable for the latter. A null button is skipped.
void SetActive(Engine::Button* b, bool active) {
    if (b) b->GetGameObject()->SetActive(active);
}

} // namespace

// Returns a reference to the live Wallet counter, not a copy. Short leaves the switch and shares
// the final return with any value outside the enum, so a valid reference comes back in every case.
int& TimeTicketNode::HeldCount(TimeLength length) {
    switch (length) {
    case TimeLength::Midium:
        return Wallet::TimeTicket_Midium;
    case TimeLength::Long:
        return Wallet::TimeTicket_Long;
    case TimeLength::Short:
        break;
    }
    return Wallet::TimeTicket_Short;
}

// Ticket ids start at 1 and the array at 0: with three sprites, id 2 gives entry 1, while id 4
// falls back to the sprite the row's image has now. Testing id >= 1 first keeps zero and negative
// ids away from the unsigned cast.
std::string TimeTicketNode::IconSprite() const {
    const int id = setTicketMst.ticketId;
    if (id >= 1 && static_cast<std::size_t>(id) <= valueSpriteArray.size())
        return valueSpriteArray[static_cast<std::size_t>(id) - 1];
    return valueImage->sprite;
}

TimeLength TimeTicketNode::LengthOf(int ticketId) {
    switch (ticketId) {
    case 2: return TimeLength::Midium;
    case 3: return TimeLength::Long;
    default: return TimeLength::Short;
    }
}

void TimeTicketNode::Initialize(DiamondShopManager* diamondShopManager, int nodeNum, const TicketMst& setTicketMst) {
    this->diamondShopManager = diamondShopManager;
    this->nodeNum = nodeNum;
    this->setTicketMst = setTicketMst;
    timeLength = LengthOf(setTicketMst.ticketId);
    if (!ENGINE_REQUIRE_FIELDS(diamondShopManager, timeValueText, valueImage, priceButton, useTicketButton, priceText,
                               priceIcon, possession, possessionText, successDialog, successItemNameImage,
                               successItemNameText, failureDialog))
        return;
    // Set after the field check has passed, so OnEnable does not draw a row whose texts or buttons
    // are missing.
    initialized_ = true;
    TicketDataSet();
}

void TimeTicketNode::OnEnable() {
    if (initialized_) TicketDataSet();
}

// The order matters: Redraw relies on the getFree and haveTicketCount that HaveTicketCheck has
// just refreshed.
void TimeTicketNode::TicketDataSet() {
    HaveTicketCheck();
    Redraw();
}

void TimeTicketNode::HaveTicketCheck() {
    haveTicketCount = HeldCount(timeLength);
    getFree = haveTicketCount > 0;
}

void TimeTicketNode::Redraw() {
    // Key "87": the ticket's length, {0} its whole hours.
    timeValueText->text = Engine::Format::String(Localization::GetText("87"), setTicketMst.value / 3600);
    const int id = setTicketMst.ticketId;
    if (id >= 1 && static_cast<std::size_t>(id) <= valueSpriteArray.size())
        valueImage->sprite = valueSpriteArray[static_cast<std::size_t>(id) - 1];
    // A held ticket takes precedence over buying, whatever the diamond balance. The price widgets
    // keep their old content here, since their button is hidden.
    if (getFree) {
        SetActive(priceButton, false);
        SetActive(useTicketButton, true);
        SetActive(possession, true);
        possessionText->text = Engine::Format::String("{0}", haveTicketCount);
        return;
    }
    SetActive(possession, false);
    SetActive(useTicketButton, false);
    SetActive(priceButton, true);
    priceText->text = std::to_string(setTicketMst.price);
    // A balance equal to the price is enough: 50 diamonds cover a price of 50, 49 do not. The same
    // result drives colour, icon and interactable, so they cannot disagree.
    const bool covered = Wallet::Diamond >= setTicketMst.price;
    priceText->color = covered ? priceNormalColor : notBuyColor;
    priceIcon->sprite = covered ? normalPriceSprite : notBuyPriceSprite;
    priceButton->interactable = covered;
}

void TimeTicketNode::GetPoint() {
    // The balance matters only when no ticket is held; a held one costs no diamonds.
    if (!getFree && Wallet::Diamond < setTicketMst.price) return;
    // Fixed before the dialog opens, so GetAction adds the same amount the player confirmed even
    // if the earning rate changes meanwhile. At 2.5 points a second, a ticket of 3600 seconds pays
    // 9000.
    getValue = RewardPoints(Wallet::SecondGamePoint, setTicketMst);
    // The confirmation can come much later, so the callback holds a handle and does nothing if the
    // row can no longer be reached.
    Engine::Handle<TimeTicketNode> self(this);
    diamondShopManager->BuyRewardSet(IconSprite(), DoubleExtensions::ToReadableString(getValue),
                                     getFree ? std::string() : std::to_string(setTicketMst.price), [self] {
                                         if (TimeTicketNode* row = self.Get()) row->GetCheck();
                                     });
}

void TimeTicketNode::GetCheck() { Exchange().Forget(); }

Engine::Task<void> TimeTicketNode::Exchange() {
    LoadingState::Loading(true, 30);
    // Pending ad diamonds have to be settled first. If that fails, the exchange stops before any
    // ticket or diamond request, and this early exit has to end the loading state itself.
    if (!co_await DiamondShopManager::PendingAdDiamondSend()) {
        SetActive(failureDialog, true);
        LoadingState::Loading(false, 0);
        co_return;
    }
    const std::string id = SaveData::GenerateId();
    const std::string url = Url::WebAPI();
    const int price = setTicketMst.price;
    std::optional<std::string> failure;
    try {
        if (getFree) {
            // One change per length, in the order short, medium, long: a medium ticket sends 0,
            // -1, 0.
            const int moves[3] = {timeLength == TimeLength::Short ? -1 : 0, timeLength == TimeLength::Midium ? -1 : 0,
                                  timeLength == TimeLength::Long ? -1 : 0};
            const auto answer =
                co_await WebAPI::UserPropertyController(url).TimeTicketUpdate(id, moves[0], moves[1], moves[2]);
            if (answer.success == 1) {
                // The counters are replaced before GetAction runs, because it reports the
                // remaining count to the history and redraws from them.
                Wallet::TimeTicket_Short = answer.time_ticket_short;
                Wallet::TimeTicket_Midium = answer.time_ticket_midium;
                Wallet::TimeTicket_Long = answer.time_ticket_long;
                GetAction(true);
            } else {
                SetActive(failureDialog, true);
            }
        } else {
            const auto answer = co_await WebAPI::UserPropertyController(url).DiamondUseCheck(id, price);
            if (answer.success != 1) {
                // The refusal still tells the balance the server holds.
                Wallet::Diamond = answer.diamond;
                SetActive(failureDialog, true);
                // The balance may have been corrected, which can change what the other rows can
                // afford.
                TicketDataSetAll();
            } else {
                GetAction(false);
                const int before = Wallet::Diamond;
                Wallet::Diamond = answer.diamond;
                const int after = Wallet::Diamond;
                TicketDataSetAll();
                // The purchase has already succeeded here. Catching a history error on the spot
                // keeps it from the outer handler, which would show the failure dialog.
                try {
                    co_await WebAPI::HistoryController(url).HstDiamond(id, 5, "タイムチケット", before, after - before,
                                                                       after, Engine::Application::Instance().Version(),
                                                                       DiamondShopManager::DebugFlag());
                } catch (const std::exception& e) {
                    Engine::Log::Error(
                        Engine::Format::String("課金通貨のタイムチケットヒストリー送信失敗\n{0}", e.what()));
                }
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure) {
        SetActive(failureDialog, true);
        Engine::Log::Error(Engine::Format::String("チケット獲得通信失敗\n{0}", *failure));
    }
    LoadingState::Loading(false, 0);
}

void TimeTicketNode::TicketDataSetAll() { diamondShopManager->TicketDataSet(); }

void TimeTicketNode::GetAction(bool usedHeld) {
    Wallet::AddGamePoint(getValue);
    if (usedHeld) PlayTally::Claim("timeTicket");
    else PlayTally::Purchase("ticket");
    const std::string id = SaveData::GenerateId();
    // The lambda captures nothing and takes its data by value, so the values live in the
    // coroutine's own frame and outlast this call. The report runs detached, and its errors are
    // only logged.
    [](std::string id, int useType, int ticketId, int seconds, int rest, int useDiamond, int restDiamond,
       int debug) -> Engine::Task<void> {
        try {
            co_await WebAPI::HistoryController(Url::WebAPI())
                .UseTimeTicket(id, useType, ticketId, seconds, rest, useDiamond, restDiamond, debug,
                               Engine::Application::Instance().Version());
        } catch (const std::exception& e) {
            Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", e.what()));
        }
    }(id, usedHeld ? 1 : 0, setTicketMst.ticketId, setTicketMst.value, HeldCount(timeLength),
      usedHeld ? 0 : setTicketMst.price, Wallet::Diamond, DiamondShopManager::DebugFlag())
                         .Forget();
    // Refreshes getFree from the new count: after the last held ticket is used, 1 becomes 0 and
    // the row turns to its buy button.
    TicketDataSet();
    successItemNameImage->sprite = IconSprite();
    successItemNameText->text = timeValueText->text;
    SetActive(successDialog, true);
    TicketDataSetAll();
}

/*
 * Shows a row that sells video skip tickets for diamonds and carries out the purchase on the
 * server. Drawing compares the price with the balance in Wallet; a click passes through the shop
 * manager's confirmation dialog and GetCheck into Exchange. The server's answer supplies the new
 * balances whether it accepts or refuses, and the manager is then asked to refresh its rows
 * because they share that wallet. History reports follow a successful purchase and cannot turn it
 * into a failure.
 */
#include "progression/VideoSkipTicketNode.h"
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
#include "presentation/Localization.h"
#include "progression/DiamondShopManager.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

void SetActive(Engine::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

// Key "88": the number of tickets the row buys, as {0}.
std::string CountText(int value) { return Engine::Format::String(Localization::GetText("88"), value); }

} // namespace

// Entry ticketId - 1 of the array, so id 1 gives the first sprite. An id outside the array yields
// the sprite the image currently has, so the dialogs still get an icon.
std::string VideoSkipTicketNode::IconSprite() const {
    const int id = setTicketMst.ticketId;
    if (id >= 1 && static_cast<std::size_t>(id) <= valueSpriteArray.size())
        return valueSpriteArray[static_cast<std::size_t>(id) - 1];
    return valueImage->sprite;
}

void VideoSkipTicketNode::Initialize(DiamondShopManager* diamondShopManager, int nodeNum,
                                     const TicketMst& setTicketMst) {
    this->diamondShopManager = diamondShopManager;
    this->nodeNum = nodeNum;
    this->setTicketMst = setTicketMst;
    if (!ENGINE_REQUIRE_FIELDS(diamondShopManager, ticketValueText, valueImage, priceButton, priceText, priceIcon,
                               successDialog, successItemNameImage, successItemNameText, failureDialog))
        return;
    // Stays false when a required field is missing, which keeps OnEnable from drawing through an
    // empty handle.
    initialized_ = true;
    TicketDataSet();
}

// The wallet may have changed while the row was hidden, so it is drawn afresh whenever it is
// enabled.
void VideoSkipTicketNode::OnEnable() {
    if (initialized_) TicketDataSet();
}

void VideoSkipTicketNode::TicketDataSet() {
    ticketValueText->text = CountText(setTicketMst.value);
    const int id = setTicketMst.ticketId;
    if (id >= 1 && static_cast<std::size_t>(id) <= valueSpriteArray.size())
        valueImage->sprite = valueSpriteArray[static_cast<std::size_t>(id) - 1];
    priceText->text = std::to_string(setTicketMst.price);
    // An exact match counts as covered: 30 diamonds buy a ticket priced 30. Otherwise the price
    // changes colour and icon and the button stops reacting.
    const bool covered = Wallet::Diamond >= setTicketMst.price;
    priceText->color = covered ? priceNormalColor : notBuyColor;
    priceIcon->sprite = covered ? normalPriceSprite : notBuyPriceSprite;
    priceButton->interactable = covered;
}

void VideoSkipTicketNode::GetVideoTicket() {
    // Compares with the current balance again, as it can have dropped since the button was last
    // drawn.
    if (Wallet::Diamond < setTicketMst.price) return;
    // The dialog keeps the callback until the player confirms; going through the handle means a
    // row that has gone by then is left alone.
    Engine::Handle<VideoSkipTicketNode> self(this);
    diamondShopManager->BuyRewardSet(IconSprite(), CountText(setTicketMst.value), std::to_string(setTicketMst.price),
                                     [self] {
                                         if (VideoSkipTicketNode* row = self.Get()) row->GetCheck();
                                     });
}

// Starts the exchange without waiting for it, so the dialog's callback returns while the requests
// are still travelling.
void VideoSkipTicketNode::GetCheck() { Exchange().Forget(); }

Engine::Task<void> VideoSkipTicketNode::Exchange() {
    LoadingState::Loading(true, 30);
    // Outstanding ad diamonds go to the server before the purchase. Without that success nothing
    // is bought, and the loading state is ended here because the end of the method is not reached.
    if (!co_await DiamondShopManager::PendingAdDiamondSend()) {
        SetActive(failureDialog, true);
        LoadingState::Loading(false, 0);
        co_return;
    }
    const std::string id = SaveData::GenerateId();
    const std::string url = Url::WebAPI();
    const std::string version = Engine::Application::Instance().Version();
    const int debug = DiamondShopManager::DebugFlag();
    std::optional<std::string> failure;
    try {
        const auto answer =
            co_await WebAPI::UserPropertyController(url).VideoTicketUpdate(id, setTicketMst.value, setTicketMst.price);
        if (answer.success != 1) {
            // The refusal still tells the balances the server holds.
            Wallet::Diamond = answer.diamond;
            Wallet::AddVidelTicket(answer.video_skip_ticket);
            SetActive(failureDialog, true);
            diamondShopManager->TicketDataSet();
        } else {
            // Has to be taken before the answer overwrites the balance, since the diamond history
            // needs both sides. With 120 before and 70 after, the change is sent as -50.
            const int before = Wallet::Diamond;
            Wallet::Diamond = answer.diamond;
            Wallet::AddVidelTicket(answer.video_skip_ticket); // the server's count replaces ours
            const int after = Wallet::Diamond;
            // Detached, so the success dialog does not wait for this report. Its arguments are
            // passed by value and there are no captures, so the coroutine does not depend on the
            // lambda object or on this row.
            [](std::string id, int ticketId, int count, int rest, int useDiamond, int restDiamond, int debug,
               std::string version) -> Engine::Task<void> {
                try {
                    co_await WebAPI::HistoryController(Url::WebAPI())
                        .GetVideoSkipTicket(id, 0, ticketId, count, rest, useDiamond, restDiamond, debug, version);
                } catch (const std::exception& e) {
                    Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", e.what()));
                }
            }(id, setTicketMst.ticketId, setTicketMst.value, Wallet::VideoTicket, setTicketMst.price, Wallet::Diamond,
              debug, version)
                                           .Forget();
            successItemNameImage->sprite = IconSprite();
            successItemNameText->text = CountText(setTicketMst.value);
            PlayTally::Purchase("ticket");
            // Shown before the diamond history is awaited, so a slow report does not delay the
            // player's confirmation; the loading state, however, lasts until that report has
            // finished.
            successDialog->SetActive(true);
            diamondShopManager->TicketDataSet();
            // A handler of its own: the tickets are already credited, and an error reaching the
            // outer handler would put the failure dialog on top of the success dialog.
            try {
                co_await WebAPI::HistoryController(url).HstDiamond(id, 4, "広告スキップチケット", before,
                                                                   after - before, after, version, debug);
            } catch (const std::exception& e) {
                Engine::Log::Error(
                    Engine::Format::String("課金通貨のビデオスキップチケットヒストリー送信失敗\n{0}", e.what()));
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached with a message when the purchase request itself threw; the wallet then still holds
    // its earlier values.
    if (failure) {
        SetActive(failureDialog, true);
        Engine::Log::Error(Engine::Format::String("チケット獲得通信失敗\n{0}", *failure));
    }
    // Common end for acceptance, refusal and exceptions, so the loading state is cleared in each
    // case.
    LoadingState::Loading(false, 0);
}

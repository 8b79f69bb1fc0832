/*
 * Runs one ticket row from drawing to payout. GetPoint opens the confirmation, whose callback
 * starts Exchange; that either spends a held time ticket or pays diamonds, and both ways end in
 * GetAction when the server accepts. The Wallet counters are shared with the other rows, so an
 * exchange has the shop manager refresh the ticket rows after changing them. getFree, set by
 * HaveTicketCheck, decides which button shows and which exchange runs.
 */
#include "progression/TicketNode.h"
#include "play/PlayTally.h"

#include <optional>

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/core/Bind.h"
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

// Accepts an unset handle, because video-skip rows may come without the use button and the badge.
void SetActive(const Engine::Handle<Engine::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

void SetActive(const Engine::Handle<Engine::Button>& b, bool active) {
    if (b) b->GetGameObject()->SetActive(active);
}

// What the two families of rows write where they differ.
struct KindTexts {
    const char* labelKey;     // key "87": {0} whole hours; key "88": {0} tickets
    int diamondTypeId;        // the diamond history's type
    const char* diamondTypeName;
    const char* diamondHistoryFailure; // the log line when that history could not be sent
};

constexpr KindTexts TimeTicketTexts{"87", 5, "タイムチケット", "課金通貨のタイムチケットヒストリー送信失敗\n{0}"};
constexpr KindTexts VideoSkipTexts{"88", 4, "広告スキップチケット",
                                   "課金通貨のビデオスキップチケットヒストリー送信失敗\n{0}"};

const KindTexts& TextsOf(const TicketNode& row) { return row.IsTimeTicket() ? TimeTicketTexts : VideoSkipTexts; }

} // namespace

// Returns a reference to the Wallet counter itself, so writing through it changes the player's
// count. Short leaves the switch and shares the final return with any value outside the enum.
int& TicketNode::HeldCount(TimeLength length) {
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

TimeLength TicketNode::LengthOf(int ticketId) {
    switch (ticketId) {
    case 2: return TimeLength::Midium;
    case 3: return TimeLength::Long;
    default: return TimeLength::Short;
    }
}

TicketKind TicketNode::KindOf(const TicketMst& ticket) {
    if (ticket.ticketType == 2) return TicketKind::VideoSkip;
    // The cast relies on both enums numbering the three lengths alike: id 3 gives Long, which is
    // 2, and so TimeLong. Renumbering either enum breaks it.
    return static_cast<TicketKind>(LengthOf(ticket.ticketId));
}

std::string TicketNode::IconSprite() const {
    const int id = setTicketMst.ticketId;
    if (id >= 1 && static_cast<std::size_t>(id) <= valueSpriteArray.size())
        return valueSpriteArray[static_cast<std::size_t>(id) - 1];
    // Without an icon for this id the row keeps whatever its image shows now.
    return valueImage->sprite;
}

std::string TicketNode::LabelText() const {
    // Integer division drops a started hour: 5400 seconds show as 1, and anything under 3600 as 0.
    const int value = IsTimeTicket() ? setTicketMst.value / 3600 : setTicketMst.value;
    return Engine::Format::String(Localization::GetText(TextsOf(*this).labelKey), value);
}

void TicketNode::Initialize(DiamondShopManager* diamondShopManager, int nodeNum, const TicketMst& setTicketMst) {
    this->diamondShopManager = diamondShopManager;
    this->nodeNum = nodeNum;
    this->setTicketMst = setTicketMst;
    kind = KindOf(setTicketMst);
    // The reverse cast is valid for time tickets only; VideoSkip has no matching length, so its
    // rows hold Short as an unused filler.
    timeLength = IsTimeTicket() ? static_cast<TimeLength>(kind) : TimeLength::Short;
    if (!ENGINE_REQUIRE_FIELDS(diamondShopManager, valueText, valueImage, priceButton, priceText, priceIcon,
                               successDialog, successItemNameImage, successItemNameText, failureDialog))
        return;
    // The use button and the badge are required only here, since Redraw reaches possessionText
    // without a test only when getFree is set, which needs a time ticket.
    if (IsTimeTicket() && !ENGINE_REQUIRE_FIELDS(useTicketButton, possession, possessionText)) return;
    initialized_ = true;
    TicketDataSet();
}

void TicketNode::OnEnable() {
    // The row may be enabled before Initialize has filled it or after its field check failed;
    // drawing then would use unset handles.
    if (initialized_) TicketDataSet();
}

void TicketNode::TicketDataSet() {
    HaveTicketCheck();
    Redraw();
}

void TicketNode::HaveTicketCheck() {
    haveTicketCount = IsTimeTicket() ? HeldCount(timeLength) : 0;
    getFree = haveTicketCount > 0;
}

void TicketNode::Redraw() {
    valueText->text = LabelText();
    const int id = setTicketMst.ticketId;
    if (id >= 1 && static_cast<std::size_t>(id) <= valueSpriteArray.size())
        valueImage->sprite = valueSpriteArray[static_cast<std::size_t>(id) - 1];
    // A held ticket replaces the price altogether, so the price button's state is not updated on
    // this path.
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
    const bool covered = Wallet::Diamond >= setTicketMst.price;
    priceText->color = covered ? priceNormalColor : notBuyColor;
    priceIcon->sprite = covered ? normalPriceSprite : notBuyPriceSprite;
    priceButton->interactable = covered;
}

void TicketNode::GetPoint() {
    // The diamonds are checked again at the press, as they may have changed since the last redraw.
    // A held ticket needs none.
    if (!getFree && Wallet::Diamond < setTicketMst.price) return;
    std::string name = LabelText();
    if (IsTimeTicket()) {
        // The reward is fixed here, so GetAction pays the same amount the confirmation shows even
        // if the earning rate changes in between. At 2.5 points a second, a 3600-second ticket
        // gives 9000.
        getValue = RewardPoints(Wallet::SecondGamePoint, setTicketMst);
        name = DoubleExtensions::ToReadableString(getValue);
    }
    Engine::Handle<TicketNode> self(this);
    diamondShopManager->BuyRewardSet(IconSprite(), name, getFree ? std::string() : std::to_string(setTicketMst.price),
                                     Engine::Bind(self, &TicketNode::GetCheck));
}

void TicketNode::GetCheck() { Exchange().Forget(); }

Engine::Task<void> TicketNode::Exchange() {
    LoadingState::Loading(true, 30);
    // Diamonds still waiting to be sent must reach the server before it is asked to charge any. If
    // that fails, the exchange stops before a key is made or anything is spent.
    if (!co_await DiamondShopManager::PendingAdDiamondSend()) {
        SetActive(failureDialog, true);
        LoadingState::Loading(false, 0);
        co_return;
    }
    const std::string id = SaveData::GenerateId();
    const std::string url = Url::WebAPI();
    // Copied once, so that the key check and the chosen call agree even if a redraw changes
    // getFree during the request.
    const bool usedHeld = getFree;
    if (pendingUsedHeld_ != usedHeld) pendingKey_.clear(); // the other exchange is another call
    pendingUsedHeld_ = usedHeld;
    const Lumo4::Network::IdempotencyKey key = Lumo4::Network::IdempotencyKey::Kept(pendingKey_);
    std::optional<std::string> failure;
    try {
        if (usedHeld)
            co_await UseHeld(id, url, key);
        else
            co_await Buy(id, url, key);
    } catch (const std::exception& e) {
        // An exception before the answer leaves pendingKey_ filled, so the next press of the same
        // exchange repeats the key.
        failure = e.what();
    }
    if (failure) {
        SetActive(failureDialog, true);
        Engine::Log::Error(Engine::Format::String("チケット獲得通信失敗\n{0}", *failure));
    }
    LoadingState::Loading(false, 0);
}

Engine::Task<void> TicketNode::UseHeld(const std::string& id, const std::string& url,
                                       const Lumo4::Network::IdempotencyKey& key) {
    // Changes to the short, medium and long counts, in that order: a medium ticket sends 0, -1, 0.
    const int moves[3] = {timeLength == TimeLength::Short ? -1 : 0, timeLength == TimeLength::Midium ? -1 : 0,
                          timeLength == TimeLength::Long ? -1 : 0};
    const auto answer =
        co_await WebAPI::UserPropertyController(url).TimeTicketUpdate(id, moves[0], moves[1], moves[2], key);
    pendingKey_.clear(); // answered: the next press is a new exchange
    if (answer.success != 1) {
        SetActive(failureDialog, true);
        co_return;
    }
    // These totals must be stored before GetAction, which reads the held count for the history and
    // the redraw.
    Wallet::TimeTicket_Short = answer.time_ticket_short;
    Wallet::TimeTicket_Midium = answer.time_ticket_midium;
    Wallet::TimeTicket_Long = answer.time_ticket_long;
    GetAction(true);
}

// A video-skip purchase takes the diamonds and adds the tickets in one call. A time ticket only
// takes diamonds, because its points are added on the device; its 0 tickets are ignored by
// ApplyBalances.
Engine::Task<TicketNode::Payment> TicketNode::Pay(const std::string& id, const std::string& url,
                                                  const Lumo4::Network::IdempotencyKey& key) const {
    const WebAPI::UserPropertyController property(url);
    if (!IsTimeTicket()) {
        const auto answer = co_await property.VideoTicketUpdate(id, setTicketMst.value, setTicketMst.price, key);
        co_return Payment{answer.success, answer.diamond, answer.video_skip_ticket};
    }
    const auto answer = co_await property.DiamondUseCheck(id, setTicketMst.price, key);
    co_return Payment{answer.success, answer.diamond, 0};
}

void TicketNode::ApplyBalances(const Payment& payment) const {
    Wallet::Diamond = payment.diamond;
    if (!IsTimeTicket()) Wallet::AddVidelTicket(payment.videoSkipTicket); // the server's count replaces ours
}

Engine::Task<void> TicketNode::Buy(const std::string& id, const std::string& url,
                                   const Lumo4::Network::IdempotencyKey& key) {
    const Payment payment = co_await Pay(id, url, key);
    pendingKey_.clear(); // answered: the next press is a new exchange
    if (payment.success != 1) {
        ApplyBalances(payment); // the refusal still tells the balances the server holds
        SetActive(failureDialog, true);
        // The corrected balance can change what other rows can afford, so they are redrawn too.
        TicketDataSetAll();
        co_return;
    }
    // A time ticket pays out before the server's new total is applied, so its ticket history reports the total
    // from before; a video-skip ticket's history reports the server's new counts.
    if (IsTimeTicket()) GetAction(false);
    // Read just before the balances are applied, so the history gets the change as a signed
    // number: from 500 to 380 diamonds it reports -120.
    const int before = Wallet::Diamond;
    ApplyBalances(payment);
    const int after = Wallet::Diamond;
    // For a time ticket GetAction has already redrawn the rows, but with the old diamonds, so they
    // need another pass. For video-skip tickets GetAction itself runs after the new balances.
    if (IsTimeTicket())
        TicketDataSetAll();
    else
        GetAction(false);
    const KindTexts& texts = TextsOf(*this);
    // Caught here because the purchase is already complete: an exception passed on to Exchange
    // would open the failure dialog over a successful purchase. The loading display stays up until
    // this call ends.
    try {
        co_await WebAPI::HistoryController(url).HstDiamond(id, texts.diamondTypeId, texts.diamondTypeName, before,
                                                           after - before, after,
                                                           Engine::Application::Instance().Version(),
                                                           DiamondShopManager::DebugFlag());
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String(texts.diamondHistoryFailure, e.what()));
    }
}

void TicketNode::TicketDataSetAll() { diamondShopManager->TicketDataSet(); }

void TicketNode::GetAction(bool usedHeld) {
    // getValue still holds the amount computed in GetPoint.
    if (IsTimeTicket()) Wallet::AddGamePoint(getValue);
    if (usedHeld) PlayTally::Claim("timeTicket");
    else PlayTally::Purchase("ticket");
    SendTicketHistory(usedHeld);
    TicketDataSet();
    successItemNameImage->sprite = IconSprite();
    successItemNameText->text = LabelText();
    SetActive(successDialog, true);
    TicketDataSetAll();
}

// In the background: a failure is only logged.
void TicketNode::SendTicketHistory(bool usedHeld) const {
    const bool time = IsTimeTicket();
    // The lambda captures nothing and takes its data by value: the coroutine keeps its own copies
    // of the parameters, while captures would die with the temporary lambda at its first
    // suspension. Counts and diamonds are therefore those at the moment of the call. Using a held
    // ticket sends type 1 and 0 diamonds, a purchase type 0 and the price.
    [](bool time, std::string id, int type, int ticketId, int value, int rest, int useDiamond, int restDiamond,
       int debug) -> Engine::Task<void> {
        const WebAPI::HistoryController history(Url::WebAPI());
        const std::string version = Engine::Application::Instance().Version();
        try {
            if (time)
                co_await history.UseTimeTicket(id, type, ticketId, value, rest, useDiamond, restDiamond, debug,
                                               version);
            else
                co_await history.GetVideoSkipTicket(id, type, ticketId, value, rest, useDiamond, restDiamond, debug,
                                                    version);
        } catch (const std::exception& e) {
            Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", e.what()));
        }
    }(time, SaveData::GenerateId(), usedHeld ? 1 : 0, setTicketMst.ticketId, setTicketMst.value,
      time ? HeldCount(timeLength) : Wallet::VideoTicket, usedHeld ? 0 : setTicketMst.price,
      Wallet::Diamond, DiamondShopManager::DebugFlag())
        .Forget();
}

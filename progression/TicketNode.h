#pragma once
// A ticket row of the diamond page, one per ticket master entry; the entry's kind decides what the row sells:
// - a time ticket (short, medium or long) pays at once the points that automatic throwing earns in its time. A
//   held ticket of the row's length is used free of charge (use button and held count); without one the row
//   buys the same reward for diamonds;
// - a video-skip ticket row buys a number of video-skip tickets for diamonds.
// The buy button is disabled while the diamonds do not cover the price. The held counts and the diamonds always
// come from the server's answer.
#include <string>
#include <vector>

#include "data/TicketMst.h"
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/routine/Task.h"
#include "net/IdempotencyKey.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace Engine

class DiamondShopManager;

enum class TimeLength { Short = 0, Midium = 1, Long = 2 };

// The three time tickets share their values with TimeLength.
enum class TicketKind { TimeShort = 0, TimeMidium = 1, TimeLong = 2, VideoSkip = 3 };

class TicketNode final : public Engine::Component {
public:
    TicketMst setTicketMst;
    int nodeNum = 0;
    Engine::Handle<DiamondShopManager> diamondShopManager;
    Engine::Handle<Engine::Text> valueText; // a time ticket's whole hours, or the number of video-skip tickets
    Engine::Handle<Engine::Image> valueImage;
    std::vector<std::string> valueSpriteArray; // icons by ticket id (entry ticketId - 1)
    Engine::Handle<Engine::Button> priceButton;
    Engine::Handle<Engine::Button> useTicketButton; // time tickets only
    Engine::Handle<Engine::Text> priceText;
    Engine::Color priceNormalColor{1, 1, 1};
    Engine::Color notBuyColor{1, 1, 1};
    Engine::Handle<Engine::Image> priceIcon;
    std::string normalPriceSprite;
    std::string notBuyPriceSprite;
    Engine::Handle<Engine::GameObject> possession; // time tickets only: the held-ticket badge
    Engine::Handle<Engine::Text> possessionText;   // time tickets only
    Engine::Handle<Engine::GameObject> successDialog;
    Engine::Handle<Engine::Image> successItemNameImage;
    Engine::Handle<Engine::Text> successItemNameText;
    Engine::Handle<Engine::GameObject> failureDialog;
    TicketKind kind = TicketKind::TimeShort; // from the entry, at Initialize
    TimeLength timeLength = TimeLength::Short;
    double getValue = 0;  // points of the time ticket's reward being exchanged
    bool getFree = false; // a held time ticket of this length pays the reward
    int haveTicketCount = 0;

    void Initialize(DiamondShopManager* diamondShopManager, int nodeNum, const TicketMst& setTicketMst);
    void TicketDataSet(); // held-ticket check and redraw
    void HaveTicketCheck();
    void Redraw();
    void GetPoint(); // the use or buy button: opens the confirmation
    void GetCheck(); // the confirmation's callback: the exchange on the server

    Engine::Task<void> Exchange();
    std::string IconSprite() const;
    bool IsTimeTicket() const { return kind != TicketKind::VideoSkip; }

    static TicketKind KindOf(const TicketMst& ticket); // ticket type 2: video skip; otherwise a time ticket by id
    static int& HeldCount(TimeLength length);          // the game controller's counter of that length
    static TimeLength LengthOf(int ticketId);          // 1 short, 2 medium, 3 long; any other id counts as short
    // The points a time ticket pays: its seconds of automatic earning at this rate (boost included).
    static double RewardPoints(double secondGamePoint, const TicketMst& ticket) { return secondGamePoint * ticket.value; }

    void OnEnable() override;

private:
    // What a diamond purchase's answer says; the held video-skip tickets only for that kind.
    struct Payment {
        int success = 0;
        int diamond = 0;
        int videoSkipTicket = 0;
    };

    std::string LabelText() const;
    Engine::Task<void> UseHeld(const std::string& id, const std::string& url, const Lumo4::Network::IdempotencyKey& key);
    Engine::Task<void> Buy(const std::string& id, const std::string& url, const Lumo4::Network::IdempotencyKey& key);
    Engine::Task<Payment> Pay(const std::string& id, const std::string& url,
                              const Lumo4::Network::IdempotencyKey& key) const;
    void ApplyBalances(const Payment& payment) const;
    void GetAction(bool usedHeld); // the reward step: points, ticket history, success dialog, every row redrawn
    void SendTicketHistory(bool usedHeld) const;
    void TicketDataSetAll();
    bool initialized_ = false;
    // The Idempotency-Key of this row's exchange whose answer never came (the server may have applied it), and
    // whether it used a held ticket. The player's next press of the same exchange repeats the key, so the server
    // answers it with what it did the first time instead of taking the diamonds or the ticket again; any answer
    // drops it. A press of the other exchange (a ticket became held meanwhile) is another call and gets a new key.
    std::string pendingKey_;
    bool pendingUsedHeld_ = false;
};

#pragma once
// A time ticket row of the diamond page: the ticket pays at once the points that automatic throwing earns in
// its time. A held ticket of the row's length is used free of charge (use button and held count); without one
// the row buys the same reward for diamonds (buy button, disabled while the diamonds do not cover it). The
// held counts and the diamonds always come from the server's answer.
#include <string>
#include <vector>

#include "data/TicketMst.h"
#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/routine/Task.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace Engine

class DiamondShopManager;

enum class TimeLength { Short = 0, Midium = 1, Long = 2 };

class TimeTicketNode final : public Engine::Component {
public:
    TicketMst setTicketMst;
    int nodeNum = 0;
    Engine::Handle<DiamondShopManager> diamondShopManager;
    Engine::Handle<Engine::Text> timeValueText;
    Engine::Handle<Engine::Image> valueImage;
    std::vector<std::string> valueSpriteArray; // icons by ticket id (entry ticketId - 1)
    Engine::Handle<Engine::Button> priceButton;
    Engine::Handle<Engine::Button> useTicketButton;
    Engine::Handle<Engine::Text> priceText;
    Engine::Color priceNormalColor{1, 1, 1};
    Engine::Color notBuyColor{1, 1, 1};
    Engine::Handle<Engine::Image> priceIcon;
    std::string normalPriceSprite;
    std::string notBuyPriceSprite;
    Engine::Handle<Engine::GameObject> possession;
    Engine::Handle<Engine::Text> possessionText;
    Engine::Handle<Engine::GameObject> successDialog;
    Engine::Handle<Engine::Image> successItemNameImage;
    Engine::Handle<Engine::Text> successItemNameText;
    Engine::Handle<Engine::GameObject> failureDialog;
    TimeLength timeLength = TimeLength::Short;
    double getValue = 0; // points of the reward being exchanged
    bool getFree = false;
    int haveTicketCount = 0;

    void Initialize(DiamondShopManager* diamondShopManager, int nodeNum, const TicketMst& setTicketMst);
    void TicketDataSet(); // held-ticket check and redraw
    void HaveTicketCheck();
    void Redraw();
    void GetPoint(); // the use or buy button: opens the confirmation
    void GetCheck(); // the confirmation's callback: the exchange on the server

    Engine::Task<void> Exchange();
    std::string IconSprite() const;
    static int& HeldCount(TimeLength length); // the game controller's counter of that length
    static TimeLength LengthOf(int ticketId);  // 1 short, 2 medium, 3 long; any other id counts as short
    // The points a time ticket pays: its seconds of automatic earning at this rate (boost included).
    static double RewardPoints(double secondGamePoint, const TicketMst& ticket) { return secondGamePoint * ticket.value; }

    void OnEnable() override;

private:
    void GetAction(bool usedHeld); // the reward step: points, ticket history, success dialog, every row redrawn
    void TicketDataSetAll();
    bool initialized_ = false;
};

#pragma once
// A video-skip ticket row of the diamond page: buys a number of tickets for diamonds (the buy button is
// disabled while the diamonds do not cover the price). The held tickets become the server's count.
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

class VideoSkipTicketNode final : public Engine::Component {
public:
    TicketMst setTicketMst;
    int nodeNum = 0;
    Engine::Handle<DiamondShopManager> diamondShopManager;
    Engine::Handle<Engine::Text> ticketValueText;
    Engine::Handle<Engine::Image> valueImage;
    std::vector<std::string> valueSpriteArray; // icons by ticket id (entry ticketId - 1)
    Engine::Handle<Engine::Button> priceButton;
    Engine::Handle<Engine::Text> priceText;
    Engine::Color priceNormalColor{1, 1, 1};
    Engine::Color notBuyColor{1, 1, 1};
    Engine::Handle<Engine::Image> priceIcon;
    std::string normalPriceSprite;
    std::string notBuyPriceSprite;
    Engine::Handle<Engine::GameObject> successDialog;
    Engine::Handle<Engine::Image> successItemNameImage;
    Engine::Handle<Engine::Text> successItemNameText;
    Engine::Handle<Engine::GameObject> failureDialog;

    void Initialize(DiamondShopManager* diamondShopManager, int nodeNum, const TicketMst& setTicketMst);
    void TicketDataSet();
    void GetVideoTicket(); // the buy button: opens the confirmation
    void GetCheck();       // the confirmation's callback: the purchase on the server

    Engine::Task<void> Exchange();
    std::string IconSprite() const;

    void OnEnable() override;

private:
    bool initialized_ = false;
};

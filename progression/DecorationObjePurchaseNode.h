#pragma once
// One row of the decoration list on the interior page of the diamond shop: the decoration's name, its room,
// its price (or "Sold Out"), the sale badge with the sale's count-down, and the mark that says whether the
// diamonds cover it. A tap opens the confirmation; the confirmation buys it on the server.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/routine/Task.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

class BuyCheck;
class DecorationObje;
class DecorationObjePurchase;

class DecorationObjePurchaseNode final : public Engine::Component {
public:
    Engine::Handle<DecorationObjePurchase> decorationObjePurchase;
    Engine::Handle<Engine::Text> nameText;
    Engine::Handle<Engine::GameObject> saleImage; // optional
    Engine::Handle<Engine::GameObject> priceAreaImage;
    Engine::Handle<Engine::Image> plusImage;
    Engine::Handle<Engine::Text> priceText;
    Engine::Handle<Engine::Text> stageNameText; // optional: the room's name
    Engine::Handle<Engine::Text> countDownText; // optional
    Engine::Handle<Engine::Image> itemIconImage;
    std::string sprite; // the icon given by the list, or empty
    int price = 0;
    std::string objeName; // multi-language text
    Engine::Handle<DecorationObje> Obje;
    int IsSoldOut = 0;
    bool IsDiscount = false;
    bool IsNotOnSale = false;
    Engine::Handle<BuyCheck> buyCheck; // optional: set by Initialize from the list's
    Engine::Color rackPriceColor{0.85f, 0.15f, 0.15f};
    Engine::Color getablePriceColor{0, 0, 0};
    std::vector<std::string> plusSpriteList; // 0: the diamonds do not cover the price, 1: they do

    void Initialize(DecorationObje* obje, bool notOnSale, BuyCheck* buyCheck, const std::string& sprite);
    void TextColorSet();
    void BuyCheckOpen(); // the row's tap
    void Purchase();     // the confirmation's callback
    // The sale's count-down on the badge; ended hides the badge and the count-down.
    void SetCountDown(const std::string& text, bool ended);

    // The row's icon: the list's sprite, else the decoration's own icon name.
    std::string IconSprite() const;
    static std::string DecorationIconName(int objeId);

private:
    Engine::Task<void> Save();
    bool checked_ = false;
    bool wired_ = false;
};

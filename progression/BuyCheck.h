#pragma once
// The purchase confirmation dialog, shared by every shop.
//
// How a shop uses it: BuyRewardSet(icon, name, price, action) fills the dialog and opens it; the confirm button
// calls BuyPush, which runs the action once and closes the dialog. An empty price hides the price group (a free
// item, a video). The action is dropped once run or when another BuyRewardSet replaces it, so a second press
// never buys twice; closing the dialog another way (its close button) runs nothing.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

class BuyCheck final : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> dialog;
    Engine::Handle<Engine::Image> itemIconImage; // optional
    Engine::Handle<Engine::Text> itemNameText;
    Engine::Handle<Engine::GameObject> priceParent;
    Engine::Handle<Engine::Text> pricevalueText;
    std::function<void()> buyRewardAction;

    void BuyRewardSet(const std::string& itemIconSprite, const std::string& itemName, const std::string& pricevalue,
                      std::function<void()> buyRewardAction);
    void BuyPush();
    void Close();

    bool IsOpen() const;

private:
    bool checked_ = false;
    bool wired_ = false;
};

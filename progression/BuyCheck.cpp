#include "progression/BuyCheck.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void BuyCheck::BuyRewardSet(const std::string& itemIconSprite, const std::string& itemName,
                            const std::string& pricevalue, std::function<void()> action) {
    if (itemIconImage) itemIconImage->sprite = itemIconSprite;
    if (itemNameText) itemNameText->text = itemName;
    if (priceParent) priceParent->SetActive(!pricevalue.empty());
    if (pricevalueText) pricevalueText->text = pricevalue;
    buyRewardAction = std::move(action);
    if (dialog) dialog->SetActive(true);
}

void BuyCheck::BuyPush() {
    // Taken out first: the action may open this dialog again with a new one.
    std::function<void()> action = std::move(buyRewardAction);
    buyRewardAction = nullptr;
    Close();
    if (action) action();
}

void BuyCheck::Close() {
    buyRewardAction = nullptr;
    if (dialog) dialog->SetActive(false);
}

bool BuyCheck::IsOpen() const { return dialog && dialog->GetActiveSelf(); }

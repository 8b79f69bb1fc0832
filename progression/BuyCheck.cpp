#include "progression/BuyCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void BuyCheck::BuyRewardSet(const std::string& itemIconSprite, const std::string& itemName,
                            const std::string& pricevalue, std::function<void()> action) {
    // Checked when the first confirmation opens: the dialog is built hidden, so it has not started before.
    if (!checked_) {
        checked_ = true;
        wired_ = ENGINE_REQUIRE_FIELDS(dialog, itemNameText, priceParent, pricevalueText);
    }
    if (!wired_) return;
    if (itemIconImage) itemIconImage->sprite = itemIconSprite;
    itemNameText->text = itemName;
    priceParent->SetActive(!pricevalue.empty());
    pricevalueText->text = pricevalue;
    buyRewardAction = std::move(action);
    dialog->SetActive(true);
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

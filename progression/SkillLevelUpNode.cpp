/*
 * Shows one skill's level, duration and price, and spends game points on its next level. UiSet
 * writes the texts when the data changes, DataCheckUpdate keeps the colours and the button in step
 * with the wallet, and LevelUp starts the manager's request and pays in its success action.
 */
#include "progression/SkillLevelUpNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Localization.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundName.h"
#include "progression/SkillManagerBase.h"
#include "state/Wallet.h"

void SkillLevelUpNode::Initialize() {
    // The button's face and the price badge are optional.
    if (!ENGINE_REQUIRE_FIELDS(skillManager, levelText, secontTimeText, usePointText, levelUpButton)) return;
    UiSet();
}

void SkillLevelUpNode::UiSet() {
    if (!skillManager) return;
    secontTimeText->text = std::to_string(skillManager->SkillSecond);
    // The maxed look is set once here. DataCheckUpdate skips a maxed skill, so nothing enables the
    // button again.
    if (skillManager->LevelMax) {
        levelUpButton->interactable = false;
        ApplySprite(levelUpButtonImage, pointNotEnoughSprite);
        levelText->text = Localization::GetText("skill.level.max");
        usePointText->text = "-----";
        return;
    }
    levelText->text = Engine::Format::String(Localization::GetText("skill.level"), skillManager->NowLevel);
    usePointText->text = DoubleExtensions::ToReadableString(skillManager->LevelUpPoint);
}

void SkillLevelUpNode::DataCheckUpdate() {
    if (!skillManager || !GetGameObject()->GetActiveInHierarchy() || skillManager->LevelMax) return;
    // A balance exactly equal to the price is enough, matching the test in LevelUp.
    const bool affordable = skillManager->LevelUpPoint <= Wallet::GamePoint;
    levelUpButton->interactable = affordable && !skillManager->IsLevelUpRequesting();
    ApplySprite(levelUpButtonImage, affordable ? pointNormalSprite : pointNotEnoughSprite);
    usePointText->color = affordable ? pointNormalColor : pointNotEnoughColor;
    ApplySprite(priceImage, affordable ? priceNormalSprite : priceNotEnoughSprite);
}

void SkillLevelUpNode::LevelUp() {
    GetGameObject()->SetActive(true);
    if (!skillManager || skillManager->LevelMax || skillManager->IsLevelUpRequesting()) return;
    // The price is copied before the request, because the manager recalculates LevelUpPoint for
    // the new level before it runs the success action.
    const double price = skillManager->LevelUpPoint;
    if (price > Wallet::GamePoint) return;
    Engine::Handle<SkillLevelUpNode> self(this);
    skillManager
        ->SkillLevelUp(
            [self, price] {
                // Payment does not depend on the row: if it was destroyed while the request ran,
                // the points are still taken and only the redraw is skipped.
                Wallet::SubGamePoint(price);
                SoundManager::Instance().PlaySe(SoundName::Se::SE_LevelUp);
                if (SkillLevelUpNode* node = self.Get()) node->UiSet();
            },
            nullptr)
        .Forget();
}

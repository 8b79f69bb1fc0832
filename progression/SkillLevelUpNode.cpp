#include "progression/SkillLevelUpNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/Localization.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundName.h"
#include "progression/DoubleExtensions.h"
#include "progression/SkillManagerBase.h"

void SkillLevelUpNode::UiSet() {
    if (!skillManager) return;
    if (secontTimeText) secontTimeText->text = std::to_string(skillManager->SkillSecond);
    if (skillManager->LevelMax) {
        if (levelUpButton) levelUpButton->interactable = false;
        ApplySprite(levelUpButtonImage, pointNotEnoughSprite);
        if (levelText) levelText->text = Localization::GetText("skill.level.max");
        if (usePointText) usePointText->text = "-----";
        return;
    }
    if (levelText) levelText->text = Engine::Format::String(Localization::GetText("skill.level"), skillManager->NowLevel);
    if (usePointText) usePointText->text = DoubleExtensions::ToReadableString(skillManager->LevelUpPoint);
}

void SkillLevelUpNode::DataCheckUpdate() {
    if (!skillManager || !GetGameObject()->GetActiveInHierarchy() || skillManager->LevelMax) return;
    const bool affordable = skillManager->LevelUpPoint <= GameController::GamePoint;
    if (levelUpButton) levelUpButton->interactable = affordable && !skillManager->IsLevelUpRequesting();
    ApplySprite(levelUpButtonImage, affordable ? pointNormalSprite : pointNotEnoughSprite);
    if (usePointText) usePointText->color = affordable ? pointNormalColor : pointNotEnoughColor;
    ApplySprite(priceImage, affordable ? priceNormalSprite : priceNotEnoughSprite);
}

void SkillLevelUpNode::LevelUp() {
    GetGameObject()->SetActive(true);
    if (!skillManager || skillManager->LevelMax || skillManager->IsLevelUpRequesting()) return;
    const double price = skillManager->LevelUpPoint;
    if (price > GameController::GamePoint) return;
    Engine::Handle<SkillLevelUpNode> self(this);
    skillManager->SkillLevelUp(
        [self, price] {
            GameController::SubGamePoint(price);
            SoundManager::Instance().PlaySe(SoundName::Se::SE_LevelUp);
            if (SkillLevelUpNode* node = self.Get()) node->UiSet();
        },
        nullptr)
        .Forget();
}

/*
 * Finds the cheapest next cup level, performs level-ups and keeps the quick button and the list
 * rows in step with the result. Initialize builds the rows, and after that a level-up from a row
 * or the quick button goes through CupLevelUp, which searches again, redraws and plays an effect.
 * The sign of lowCostLevelUpId carries the search result to the button code: positive means
 * affordable, negative means there is nothing to buy now. CupLevelUpManagerUpdate has to run every
 * frame, as it drives both the hold-to-repeat timer and the sound throttle.
 */
#include "progression/CupLevelUpManager.h"

#include <cmath>
#include <cstdlib>

#include "data/MstData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/Cup.h"
#include "play/EffectBase.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Localization.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundName.h"
#include "state/Wallet.h"

namespace {

// Index 0 is the disabled face and 1 the enabled one; a list too short for the wanted face leaves
// the image as it is.
void SetFace(Engine::Image* image, const std::vector<ShopSprite>& faces, bool enabled) {
    const std::size_t i = enabled ? 1 : 0;
    if (i < faces.size()) ApplySprite(image, faces[i]);
}

} // namespace

void CupLevelUpManager::Initialize(GameController* gc, StageManager* sm) {
    gameController = gc;
    stageManager = sm;
    // The sprite lists may be empty; the level-up effect (levelUpEffect, levelUpEffectParent) is optional.
    if (!ENGINE_REQUIRE_FIELDS(gameController, stageManager, quickLevelUpButtonImage, quickLevelUpCupIcon,
                               quickLevelUpLevelText, quickLevelUpPlusText, quickLevelUpCostText, levelUpNode,
                               levelUpNodeParent))
        return;
    // Starting with a full timer lets the very first level-up sound play at once.
    soundTimer = soundTimerMax;
    // A later Initialize skips this block, so the rows are not made twice; it only rebinds the
    // managers and redraws.
    if (!nodeMakeFlag) {
        for (std::size_t i = 0; i < MstData::CupMsts.size() && i < stageManager->cupList.size(); ++i) {
            Engine::GameObject* row = Engine::Instantiate(levelUpNode, levelUpNodeParent);
            LevelUpNode* node = row ? row->GetComponentInChildren<LevelUpNode>(true) : nullptr;
            if (!node) continue;
            row->GetTransform().SetLocalScale(Engine::Vector3::One());
            // The cup must be bound before the Redraw below, which shows a row only if it has an
            // active cup.
            node->SetThisCup(stageManager->cupList[i]);
            levelUpNodeList.push_back(node);
        }
        nodeMakeFlag = true;
    }
    Redraw();
}

void CupLevelUpManager::Redraw() {
    // The search comes first because the quick button reads the id, target and cost that it
    // stores.
    lowCostLevelUpId = SearchLowCostCup();
    QuickButtonRedraw();
    RedrawNodes();
}

// Returns the id of the cup with the cheapest next level, negated when the points do not cover it.
// With costs of 50 for cup 1 and 30 for cup 2, 40 points give 2 and 20 points give -2. It also
// stores quickLevelUpTarget, and lowestCost when the level is affordable.
int CupLevelUpManager::SearchLowCostCup() {
    int id = -1;
    double cost = -1;
    Cup* taken = nullptr;
    for (Cup* cup : stageManager->cupList) {
        bool isLimit = false;
        const double c = cup->LevelUpUserPoint(isLimit);
        if (isLimit) continue;
        // The first cup that can level is taken whatever it costs; after that only a strictly
        // lower cost wins, so a tie stays with the earlier cup in the list.
        if (!taken || c < cost) {
            taken = cup;
            id = cup->cupId;
            cost = c;
            quickLevelUpTarget = cup;
        }
    }
    if (!taken) return -1;
    if (!Wallet::IsUseGamePoint(cost)) return -id;
    lowestCost = cost;
    return id;
}

const ShopSprite* CupLevelUpManager::CupIcon(int cupId) const {
    if (cupIconSprite.empty() || cupId < 1) return nullptr;
    // Ids beyond the list share its last icon: with 3 icons, cup 5 gives min(4, 2) = 2.
    const std::size_t i = std::min(static_cast<std::size_t>(cupId - 1), cupIconSprite.size() - 1);
    return &cupIconSprite[i];
}

void CupLevelUpManager::QuickButtonRedraw() {
    // The id is negative while the cup is unaffordable, so its absolute value picks the icon.
    if (std::abs(lowCostLevelUpId) > 0)
        if (const ShopSprite* icon = CupIcon(std::abs(lowCostLevelUpId))) ApplySprite(quickLevelUpCupIcon, *icon);
    if (quickLevelUpTarget) {
        const Cup& cup = *quickLevelUpTarget;
        const int level = cup.GetThisLevel();
        quickLevelUpLevelText->text = Engine::Format::String(Localization::GetText("levelup.level"), level);
        // The gain of one more level in points per cup-in: the cup's base value times the rate's growth.
        const double r = cup.PointRate;
        const double base = cup.defaultPoint > 0 ? cup.defaultPoint : cup.BasePoint;
        // This is base * r^(level + 1) minus base * r^level. With base 10, rate 2 and level 3 it
        // gives 10 * 8 * 1 = 80, the step from 80 to 160.
        const double gain = base * std::pow(r, level) * (r - 1);
        quickLevelUpPlusText->text = "+" + DoubleExtensions::ToReadableString(gain);
        // While nothing is affordable the label shows what the target costs now, not the last affordable cost.
        bool isLimit = false;
        const double now = cup.LevelUpUserPoint(isLimit);
        quickLevelUpCostText->text =
            DoubleExtensions::ToReadableString(lowCostLevelUpId > 0 || isLimit ? lowestCost : now);
    }
    const bool enabled = quickLevelUpTarget && lowCostLevelUpId >= 0;
    // Only the face changes: a button that turned non-interactable while held would never see its release.
    SetFace(quickLevelUpButtonImage, levelUpButtonSpriteList, enabled);
}

void CupLevelUpManager::RedrawNodes() {
    for (LevelUpNode* node : levelUpNodeList)
        if (node) node->Initialize(this);
}

// An id that matches no cup levels nothing, yet the search, the redraws and the effect still run.
void CupLevelUpManager::CupLevelUp(int cupId) {
    for (Cup* cup : stageManager->cupList)
        if (cup->cupId == cupId) {
            cup->CupLevelUp();
            break;
        }
    // The level-up changes the cup's next cost, so the cheapest cup has to be found again before
    // anything is redrawn.
    lowCostLevelUpId = SearchLowCostCup();
    Engine::Log::Debug("レベルアップ対象　cup id " + std::to_string(lowCostLevelUpId));
    QuickButtonRedraw();
    RedrawNodes();
    PlayLevelUpEffect();
}

void CupLevelUpManager::PlayLevelUpEffect() {
    // An inactive effect counts as free and is reused; a new copy is made and added to the pool
    // only when all of them are still showing.
    EffectBase* effect = nullptr;
    for (EffectBase* e : levelUpEffectList)
        if (e && !e->GetGameObject()->GetActiveSelf()) {
            effect = e;
            break;
        }
    if (!effect && levelUpEffect) {
        Engine::GameObject* copy = Engine::Instantiate(levelUpEffect, levelUpEffectParent);
        if (copy) {
            Engine::Transform& t = copy->GetTransform();
            t.SetLocalScale(Engine::Vector3::One());
            t.SetLocalRotation(Engine::Quaternion::Identity());
            t.SetLocalPosition(Engine::Vector3::Zero());
            effect = copy->GetComponentInChildren<EffectBase>(true);
            if (effect) levelUpEffectList.push_back(effect);
        }
    }
    // An effect under a hidden page cannot run its animation; it would stay shown and never come free.
    if (effect && effect->GetGameObject()->GetParent() && !effect->GetGameObject()->GetParent()->GetActiveInHierarchy())
        return;
    if (effect) effect->EffectSet();
}

void CupLevelUpManager::TapQuickLevelUpButton() { CupLevelUp(lowCostLevelUpId); }

void CupLevelUpManager::ThrottledLevelUpSound() {
    // With repeats every 0.3 s or slightly more, a sound on the press mutes the first repeat, and
    // the second one can sound again.
    if (soundTimer < soundTimerMax) return;
    SoundManager::Instance().PlaySe(SoundName::Se::SE_LevelUp);
    soundTimer = 0;
}

void CupLevelUpManager::OnClickDownQuickLevelUpButton() {
    // A negative id means no affordable level, so the press is ignored and no repeat starts.
    if (lowCostLevelUpId < 0) return;
    CupLevelUp(lowCostLevelUpId);
    ThrottledLevelUpSound();
    // The press itself has already levelled once, so the first repeat waits a full interval.
    pressTimer = 0;
    isPressed = true;
}

void CupLevelUpManager::CupLevelUpManagerUpdate() {
    const float dt = Engine::Time::DeltaTime();
    // While the button is held without an affordable level the timer stands still, and repeating
    // resumes once the id turns positive.
    if (isPressed && lowCostLevelUpId >= 0) {
        // At 0.125 s a frame, three frames bring the timer to 0.375 and the fourth levels up, so
        // the real interval is rounded up to whole frames.
        if (pressTimer >= RepeatInterval) {
            CupLevelUp(lowCostLevelUpId);
            pressTimer = 0;
            ThrottledLevelUpSound();
        } else {
            pressTimer += dt;
        }
    }
    if (soundTimer < soundTimerMax) soundTimer += dt;
}

void CupLevelUpManager::LevelUpPointCheck() {
    // A positive id is kept without a new search; this call only looks for the moment when a level
    // first becomes affordable.
    if (lowCostLevelUpId > 0) return;
    lowCostLevelUpId = SearchLowCostCup();
    Engine::Log::Debug("レベルアップ対象　cup id " + std::to_string(lowCostLevelUpId));
    if (lowCostLevelUpId > 0) gameController->TutorialSet(2);
    QuickButtonRedraw();
    RedrawNodes();
}

void LevelUpNode::Initialize(CupLevelUpManager* owner) {
    cupLevelUpManager = owner;
    GetGameObject()->SetActive(thisCup && thisCup->GetActive());
    RedrawNode();
}

void LevelUpNode::RedrawNode() {
    if (!thisCup) return;
    if (cupLevelUpManager)
        if (const ShopSprite* icon = cupLevelUpManager->CupIcon(thisCup->cupId)) ApplySprite(cupIconImage, *icon);
    // The call returns the cost and also sets max, which the label, the button and
    // LevelUpButtonTap rely on.
    cost = thisCup->LevelUpUserPoint(max);
    if (costText) costText->text = max ? Localization::GetText("common.max") : DoubleExtensions::ToReadableString(cost);
    if (levelText)
        levelText->text = Engine::Format::String(Localization::GetText("levelup.level"), thisCup->GetThisLevel());
    if (nameText) nameText->text = Localization::ChangeText(thisCup->GetName);
    // Having exactly the cost is enough: 100 points enable a level that costs 100.
    const bool enabled = !max && !(cost > Wallet::GamePoint);
    SetFace(upButtonImage, upButtonSpriteList, enabled);
    if (upButton) upButton->interactable = !max; // an unaffordable tap still searches, redraws and plays the effect
}

void LevelUpNode::LevelUpButtonTap() {
    // max comes from the last RedrawNode, so a tap on a row at its limit does nothing even without
    // a button to block it.
    if (!max && cupLevelUpManager && thisCup) cupLevelUpManager->CupLevelUp(thisCup->cupId);
}

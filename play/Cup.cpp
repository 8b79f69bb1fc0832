/*
 * Drives one cup's earnings. Initialize copies the master row and builds the sorted throw
 * positions; from then on a timer pays getPointValue into the Wallet each time autoTimeMax is
 * reached. That value is cached, so CupInPointCheck has to run again after a change to the level,
 * the base value or highScoreRate. A throw's rating may renew the current position's best rate,
 * which changes the product over the unlocked positions and starts the automatic payout if it was
 * off. A level-up charges the Wallet, raises the stored record and may unlock further positions.
 */
#include "play/Cup.h"
#include "play/PlayTally.h"

#include <algorithm>
#include <cmath>

#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/CameraMove.h"
#include "play/GameController.h"
#include "play/GameProgress.h"
#include "play/InhaleSkill.h"
#include "play/PointGetEffect.h"
#include "play/StageManager.h"
#include "play/WorldEffectManager.h"
#include "presentation/DoubleExtensions.h"
#include "state/Wallet.h"

namespace {

void SetObjectActive(Engine::Component* c, bool active) {
    if (c) c->GetGameObject()->SetActive(active);
}

} // namespace

void Cup::Initialize(const CupMst& mst, GameController* gc, StageManager* sm, CameraMove* cm, bool active) {
    gameController = gc;
    stageManager = sm;
    cameraMove = cm;
    // The gauge, its texts and effects, the air flow volume and the skill effects are optional.
    if (!ENGINE_REQUIRE_FIELDS(collider, worldEffectManager, gameController, stageManager, cameraMove)) return;
    SetObjectActive(timeImage.Get(), false);
    Cupset(mst);
    if (inhaleSkill) inhaleSkill->Initialize(this);
    // Must be set before the SetAutoGetPoint call at the end, because GaugeSetActive shows the
    // gauge only for an active cup.
    getActive_ = active;
    ChoiseSet();

    std::vector<ThrowPosition> positions;
    for (const ThrowPositionMst& row : MstData::ThrowPositionMsts) {
        if (row.CupId != cupId) continue;
        positions.emplace_back(row.CupId, row.PositionId);
        positions.back().MstLoad();
        positions.back().SaveDataLoad(this);
    }
    // CameraPositionId indexes this list directly, so the order by positionId decides which
    // position an index means.
    std::stable_sort(positions.begin(), positions.end(),
                     [](const ThrowPosition& a, const ThrowPosition& b) { return a.positionId < b.positionId; });
    // UnlockedRateProduct reads the member, so the new list has to be in place before the rate is
    // computed. Pointers from an earlier CurrentThrowPosition call do not survive this assignment.
    throwPositionList_ = std::move(positions);
    throwPositionListMade_ = true;

    if (active) {
        highScoreRate = UnlockedRateProduct();
        // A product of exactly 1, as with no unlocked position, leaves the automatic payout off
        // until ThrowEvaluation reports a new best.
        if (highScoreRate != 1.0f) SetAutoGetPoint(cupMst.basePoint);
    }
}

void Cup::Cupset(const CupMst& mst) {
    cupMst = mst;
    autoTimeMax = mst.autoPointTime;
    PointRate = mst.levelPointRate;
    LevelUpUseRate = mst.levelUpUseRate;
    GetPrice = mst.price;
    GetName = mst.nameStr;
    LevelLimit = mst.levelLimit;
    BasePoint = mst.basePoint;
}

void Cup::ChoiseSet() {
    // The result is stored, so this has to be called again after ChoiseCupId changes;
    // PointGetEffect relies on it.
    isChoise = cupId == GameController::ChoiseCupId;
    for (Engine::GameObject* ui : modelTrackingUis)
        if (ui) ui->SetActive(isChoise);
}

void Cup::SetAutoGetPoint(double point) {
    isAuto = true;
    SetObjectActive(timeImage.Get(), true);
    defaultPoint = point;
    CupInPointCheck();
    GaugeSetActive();
}

void Cup::CupInPointCheck() {
    const int level = GetThisLevel();
    // The value is rate^level x base x ball rate x high score rate: base 10, rate 2, level 3, ball
    // rate 1 and high score rate 1.5 give 8 x 10 x 1.5 = 120.
    getPointValue = gameController->GetCupInPoint(defaultPoint, PointRate, level, highScoreRate);
    if (autoGetPointText) autoGetPointText->text = DoubleExtensions::ToReadableString(getPointValue);
    gameController->SecondPointSet();
}

void Cup::GaugeSetActive(int) { SetObjectActive(gaugeParent.Get(), getActive_ && isAuto); }

void Cup::CupUpdate() {
    if (getActive_ && inhaleSkill) inhaleSkill->InhaleUpdate();
}

// Only isAuto is tested, not getActive_, so a cup that is not active keeps earning. One call pays
// at most once: with autoTimeMax 5, a step of 12 seconds pays a single time.
void Cup::AutoPointGetUpdate(float deltaTime) {
    if (!isAuto) return;
    autoTimeCheck += deltaTime;
    if (autoTimeCheck >= static_cast<float>(autoTimeMax)) {
        AutoGetPoint(getPointValue);
        autoTimeCheck = 0; // the excess of a long frame is dropped
    }
    if (timeImage) {
        PlaceGauge();
        // Avoids dividing by zero; with a maximum of 0 the gauge simply shows full.
        const float fill = autoTimeMax > 0 ? autoTimeCheck / static_cast<float>(autoTimeMax) : 1.0f;
        timeImage->SetFillAmount(Engine::Mathf::Clamp01(fill));
    }
}

void Cup::PlaceGauge() {
    if (!gaugeParent) return;
    Engine::Camera* view = Engine::Camera::main();
    if (!view) return;
    const Engine::Vector3 screen = view->WorldToScreenPoint(GetTransform().GetPosition() + gaugeOffset);
    // The gauge is anchored at the bottom-left corner of its parent, which covers the canvas.
    const Engine::CanvasMapping mapping = canvas ? canvas->Mapping() : gaugeParent->GetMapping();
    gaugeParent->anchoredPosition = mapping.FromScreen({screen.x, screen.y});
}

void Cup::AutoGetPoint(double getValue) {
    // Paid before the effect is considered, so a cup that is hidden or has no effect still earns.
    Wallet::AddGamePoint(getValue);
    if (!autoGetEf) return;
    // An earlier run left going would switch the effect off in the middle of the new one.
    if (payoutRoutine_) StopCoroutine(payoutRoutine_);
    payoutRoutine_ = {};
    if (!GetGameObject()->GetActiveInHierarchy()) return; // a routine cannot run on a hidden cup
    payoutRoutine_ = StartCoroutine(AutoGetEffectRoutine());
}

Engine::Routine Cup::AutoGetEffectRoutine() {
    Engine::Handle<Engine::GameObject> effect(autoGetEf);
    effect->SetActive(true);
    if (Engine::Animator* animator = effect->GetComponent<Engine::Animator>()) {
        // Wait at least one frame, so the animation has started before its end is tested.
        co_await Engine::NextFrame{};
        // The effect is tested again after the wait; the raw animator pointer was taken from that
        // same object and is used only if it is still there.
        if (effect) co_await animator->WaitForEnd(0);
    } else {
        co_await Engine::NextFrame{};
    }
    if (effect) effect->SetActive(false);
    payoutRoutine_ = {};
}

void Cup::GetPoint(double getValue, int boundCount) {
    Wallet::AddGamePoint(getValue);
    PointGetEffect(getValue, boundCount);
}

void Cup::PointGetEffect(double getValue, int boundCount) {
    // Feedback is for the chosen cup only; GetPoint has already credited the points by now.
    if (!isChoise) return;
    ::PointGetEffect* text = nullptr;
    for (::PointGetEffect* e : pointGetEffectList) {
        // An entry whose own object is inactive counts as free. A copy is made only when none is
        // free, so the pool grows to the largest number shown at once.
        if (e && !e->GetGameObject()->GetActiveSelf()) {
            text = e;
            break;
        }
    }
    if (!text && pointGetEffectOriginal) {
        Engine::GameObject* parent = gaugeParent ? gaugeParent->GetGameObject() : GetGameObject();
        Engine::GameObject* copy = Engine::Instantiate(pointGetEffectOriginal, parent);
        if (copy) {
            Engine::Transform& t = copy->GetTransform();
            t.SetLocalScale(Engine::Vector3::One());
            t.SetLocalRotation(Engine::Quaternion::Identity());
            t.SetLocalPosition(Engine::Vector3::Zero());
            text = copy->GetComponentInChildren<::PointGetEffect>(true);
            if (text) pointGetEffectList.push_back(text);
        }
    }
    if (text) text->PointGetEffectSet(getValue, boundCount);
    worldEffectManager->CupInEffectStart(GetTransform().GetPosition(), GetTransform().GetLocalScale());
}

ThrowPosition* Cup::CurrentThrowPosition() {
    if (CameraPositionId < 0 || CameraPositionId >= static_cast<int>(throwPositionList_.size())) return nullptr;
    return &throwPositionList_[static_cast<std::size_t>(CameraPositionId)];
}

float Cup::UnlockedRateProduct() const {
    float product = 1;
    // Locked positions are skipped: unlocked rates of 1.2 and 1.5 give 1.8, and an empty list
    // gives 1.
    for (const ThrowPosition& p : throwPositionList_)
        if (p.Unlocked() == 1) product *= p.BestRate();
    return product;
}

float Cup::ThrowEvaluation(int boundNum, float time, Engine::Vector3, Engine::Vector3, int) {
    ThrowPosition* position = CurrentThrowPosition();
    if (!position) {
        // Master data without this position: nothing to rate, the throw pays at the neutral rate.
        Engine::Log::Error("cup " + std::to_string(cupId) + " has no throw position at index " +
                           std::to_string(CameraPositionId));
        return 1;
    }
    bool updated = false;
    const float best = position->ThrowEvaluation(boundNum, time, updated);
    if (!updated) return best;
    highScoreRate = UnlockedRateProduct();
    // Both branches refresh getPointValue with the new rate, since SetAutoGetPoint calls
    // CupInPointCheck itself.
    if (isAuto)
        CupInPointCheck();
    else
        SetAutoGetPoint(cupMst.basePoint);
    stageManager->BestRateTextDraw(cupId, CameraPositionId + 1);
    return best;
}

double Cup::LevelUpUserPoint(bool& isLimit) const {
    const CupLevelMpo* record = thisCup();
    if (record && record->level < LevelLimit) {
        isLimit = false;
        return LevelUpCost(LevelUpUseRate, record->level);
    }
    isLimit = true;
    return -1;
}

double Cup::LevelUpCost(float levelUpUseRate, int level) {
    // At rate 1.5 and level 2 the price is 10 x 2.25 = 22.5.
    const float cost = 10.0f * std::pow(levelUpUseRate, static_cast<float>(level));
    return static_cast<double>(cost);
}

void Cup::CupLevelUp() {
    bool isLimit = false;
    // The cost is taken from the level before the raise, so going from level 3 to 4 costs 10 x
    // rate^3. Nothing is changed until all the checks below have passed.
    const double cost = LevelUpUserPoint(isLimit);
    if (isLimit) {
        Engine::Log::Debug("レベル上限 or null");
        return;
    }
    if (!Wallet::IsUseGamePoint(cost)) {
        Engine::Log::Debug("足りない");
        return;
    }
    CupLevelMpo* record = thisCup();
    if (!record || record->level >= LevelLimit) {
        Engine::Log::Debug("null or レベル上限に達した");
        return;
    }
    record->level += 1;
    // Kept by value, so nothing after this needs the record pointer, which is good only until the
    // level list is replaced.
    const int newLevel = record->level;
    Wallet::SubGamePoint(cost);
    PlayTally::Purchase("cupLevel");
    for (ThrowPosition& p : throwPositionList_) {
        // Comparing with "at most newLevel" also catches positions whose unlock level was passed
        // earlier, not just those at this exact level.
        if (p.Unlocked() == 1 || !p.Mst() || p.Mst()->UnlockLevel > newLevel) continue;
        p.UnlockThisThrowPosition();
        cameraMove->ButtonActiveSet();
        gameController->TutorialSet(4);
    }
    gameController->progress->CupLevelledUp(*gameController);
    CupInPointCheck();
}

int Cup::GetThisLevel() const {
    const CupLevelMpo* record = thisCup();
    return record ? record->level : -1;
}

CupLevelMpo* Cup::thisCup() const {
    // The pointer leads into the stored list itself, so CupLevelUp changes the saved level by
    // writing through it.
    for (CupLevelMpo& record : UserData::CupLevelList)
        if (record.cupId == cupId) return &record;
    return nullptr;
}

void Cup::InhaleSkillStart(int sec) {
    if (inhaleSkill) {
        // Seconds are added, so a start during a running skill extends it; InhaleSkillEnd leaves
        // SkillTime as it is.
        inhaleSkill->SkillTime += static_cast<float>(sec);
        inhaleSkill->SkillOnFlag = true;
    }
    if (airFlowEffect) airFlowEffect->SetActive(true);
}

void Cup::InhaleSkillEnd() {
    if (inhaleSkill) inhaleSkill->SkillOnFlag = false;
    if (airFlowEffect) airFlowEffect->SetActive(false);
}

void Cup::BoostSkillEffectActive(bool on) {
    if (boostEffect) boostEffect->SetActive(on);
}

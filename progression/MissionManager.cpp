/*
 * Runs one mission at a time, the first in the master list that the user's cleared list lacks.
 * MissionUpdate compares its progress with the goal and, once it is reached, shows the claim
 * button; MissionClear sends the claim, and the server's new cleared list decides whether
 * SuccessStep pays the reward and picks the next mission. isClear latches a reached goal and
 * claiming_ blocks a second request. Initialize comes first, since it checks the wiring and
 * selects the mission.
 */
#include "progression/MissionManager.h"
#include "play/PlayTally.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/IdempotencyKey.h"
#include "net/Url.h"
#include "net/controllers/MissionController.h"
#include "net/controllers/StageObjeController.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/CommunicationFailureDialog.h"
#include "presentation/Localization.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

// The current language's piece of a master text; an empty text stays empty.
std::string InLanguage(const std::string& text) {
    return text.empty() ? std::string() : Localization::ChangeText(text);
}

void SetActive(Engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(Engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

// Ball count and cup level are read live from the user's lists, so events of these types must not
// add to the saved counter.
bool Counts(MissionType type) { return type != MissionType::GetBallCount && type != MissionType::CupLevel; }

} // namespace

void MissionManager::Initialize() {
    // moveMemoryPointEffect and the debug listing (missionGetCheck) are optional.
    if (!ENGINE_REQUIRE_FIELDS(gameController, stageManager, missionDialog, missionNameText, missionDesText,
                               missionCountText, rewardCountText, progressCountImage, rewardGetButton,
                               dialogActiveButton, clearFlagObje, communicationFailureDialog))
        return;
    SetActive(clearFlagObje, false);
    ShowClaim(false);
    MissionSet();
    if (missionGetCheck) {
        std::string listing;
        for (const MissionMst& m : MstData::MissionMsts)
            listing += Engine::Format::String("{0} : {1} : {2}\n", m.id, InLanguage(m.name), m.clearValue);
        missionGetCheck->text = listing;
    }
}

// With masters 1, 2, 3 and cleared ids 1 and 3, mission 2 becomes current: list order decides, not
// the highest id cleared.
void MissionManager::MissionSet() {
    nowMission.reset();
    const auto& msts = MstData::MissionMsts;
    for (std::size_t i = 0; i < msts.size(); ++i) {
        const bool cleared = std::any_of(UserData::MissionClearList.begin(), UserData::MissionClearList.end(),
                                         [&](const auto& r) { return r.mission_id == msts[i].id; });
        if (cleared) continue;
        nowMission = msts[i];
        Engine::Log::Debug("未クリア : " + std::to_string(i));
        break;
    }
    if (!nowMission) {
        Engine::Log::Debug("ミッションオールクリア");
        nowMissionType = -1;
        SetActive(missionDialog, false);
        dialogActiveButton->GetGameObject()->SetActive(false);
        return;
    }
    dialogActiveButton->GetGameObject()->SetActive(true);
    nowMissionType = nowMission->type;
    // subValue is the id of the cup whose level this goal counts; a 0 would leave the earlier
    // binding in place.
    if (nowMissionType == static_cast<int>(MissionType::CupLevel)) CheckCupSet(nowMission->subValue);
    // Read from the save, so progress continues after a restart.
    missionNowValue = SaveData::MissionValue();
}

void MissionManager::CheckCupSet(int id) {
    // The binding is the cup id, looked up in the user's cup list whenever it is read: purchases replace that
    // list, and a mission whose cup is not owned yet follows it from the moment it is bought.
    if (id == 0) return;
    boundCupId_ = id;
}

// The pointer leads into UserData::CupLevelList and is good only until that list changes; look it
// up again rather than keeping it.
CupLevelMpo* MissionManager::cupLevelMpo() const {
    if (boundCupId_ == 0) return nullptr;
    for (CupLevelMpo& r : UserData::CupLevelList)
        if (r.cupId == boundCupId_) return &r;
    return nullptr;
}

int MissionManager::ProgressValue() const {
    if (!nowMission) return 0;
    switch (static_cast<MissionType>(nowMissionType)) {
    case MissionType::CupLevel: {
        const CupLevelMpo* cup = cupLevelMpo();
        return cup ? cup->level : 0;
    }
    case MissionType::GetBallCount:
        return static_cast<int>(UserData::BallGetList.size());
    default:
        return missionNowValue;
    }
}

void MissionManager::MissionUpdate() {
    if (nowMission) ClearCheck();
}

void MissionManager::ClearCheck() {
    // Once the goal is reached, nothing is redrawn or announced again until SuccessStep lowers
    // isClear.
    if (isClear || !nowMission) return;
    const int value = ProgressValue();
    if (value != missionOldValue) {
        missionOldValue = value;
        Redraw(value);
    }
    if (value >= nowMission->clearValue) {
        isClear = true;
        SetActive(clearFlagObje, true);
        ShowClaim(true);
        gameController->TutorialSet(3);
    }
}

void MissionManager::Redraw(int value) {
    DrawTexts();
    // "{0} / {1}": progress and goal.
    SetText(missionCountText,
            Engine::Format::String(Localization::GetText("mission.progress"), value, nowMission->clearValue));
    {
        // 3 of 12 fills 0.25, and 15 of 12 is clamped to 1; a goal of 0 counts as full instead of
        // dividing by zero.
        const float fill =
            nowMission->clearValue > 0 ? static_cast<float>(value) / static_cast<float>(nowMission->clearValue) : 1.0f;
        progressCountImage->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
    }
    // " × {0}": memory points paid.
    SetText(rewardCountText, Engine::Format::String(Localization::GetText("mission.reward"), nowMission->reward));
}

void MissionManager::DrawTexts() {
    if (!nowMission) return;
    SetText(missionNameText, InLanguage(nowMission->name));
    SetText(missionDesText, InLanguage(nowMission->des));
}

void MissionManager::MissionValueAdd(MissionType missionType, int value) { MissionValueAdd({missionType}, value); }

void MissionManager::MissionValueAdd(std::initializer_list<MissionType> missionTypeList, int value) {
    if (!nowMission) return;
    // Matches at most once, so a call listing several types still adds the value a single time.
    // Events for a mission that is not current are dropped, not stored for later.
    const bool active = std::any_of(missionTypeList.begin(), missionTypeList.end(),
                                    [&](MissionType t) { return Counts(t) && static_cast<int>(t) == nowMissionType; });
    if (!active) return;
    SaveData::SetMissionValue(SaveData::MissionValue() + value);
    missionNowValue = SaveData::MissionValue();
}

void MissionManager::ShowClaim(bool shown) {
    if (!rewardGetButton) return;
    rewardGetButton->GetGameObject()->SetActive(shown);
    // Re-enabled on showing and on hiding, because MissionClearSend disables the button and the
    // success path enables it nowhere else.
    rewardGetButton->interactable = true;
}

void MissionManager::MissionClear() {
    if (!isClear || claiming_ || !nowMission) return;
    MissionClearSend(nowMission->id).Forget();
}

namespace {

using Lumo4::Network::IdempotencyKey;
using MissionTblListMpo = WebAPI::MissionController::MissionTblListMpo;

// The claim's requests; a retry sends them again as they were, keys and texts included.
Engine::Task<MissionTblListMpo> SendClaim(std::string url, std::string id, std::optional<std::string> cupText,
                                          IdempotencyKey cupKey, int missionId, IdempotencyKey missionKey) {
    // Cup levels reach the server only with the play-data upload; a cup-level goal is checked there, so the
    // levels go first.
    if (cupText) co_await WebAPI::StageObjeController(url).UpdateCupTbl(id, *cupText, cupKey);
    // Reached only when the cup upload, if there is one, did not throw; otherwise the mission
    // would be judged on old levels.
    co_return co_await WebAPI::MissionController(url).InsertClearMission(id, missionId, missionKey);
}

} // namespace

Engine::Task<void> MissionManager::MissionClearSend(int missionId) {
    const std::string id = SaveData::GenerateId();
    // Checked before claiming_ and the overlay are set, so this exit has nothing to undo.
    if (id.empty()) {
        FailureStep();
        Engine::Log::Error("generate_idが無い");
        co_return;
    }
    claiming_ = true;
    rewardGetButton->interactable = false;
    const bool cupLevelGoal = nowMissionType == static_cast<int>(MissionType::CupLevel);
    Engine::Handle<MissionManager> self(this);
    LoadingState::Loading(true, 30);
    std::optional<std::string> failure;
    bool recorded = false, declined = false;
    try {
        const std::string url = Url::WebAPI();
        std::optional<std::string> cupText;
        if (cupLevelGoal) cupText = GameController::CupTblMpoStr();
        // Made once, outside send, so each retry carries the same keys and can be recognized as
        // the same request. Keys made inside the lambda would turn each retry into a fresh claim.
        const IdempotencyKey cupKey = IdempotencyKey::New(), missionKey = IdempotencyKey::New();
        // Named, not temporaries of the co_await: this compiler destroys a closure temporary there twice.
        std::function<Engine::Task<MissionTblListMpo>()> send = [=] {
            return SendClaim(url, id, cupText, cupKey, missionId, missionKey);
        };
        std::function<void(bool)> overlay = [](bool on) { LoadingState::Loading(on, 30); };
        const auto answer = co_await CommunicationFailureDialog::WithRetry(std::move(send), std::move(overlay));
        // Thrown before the assignment below, so an answer without a list leaves the local cleared
        // list as it was.
        if (!answer.missionDataList) throw std::runtime_error("InsertClearMission: missionDataList is nil");
        std::vector<UserData::MissionTblDataMpo> cleared;
        for (const auto& r : *answer.missionDataList)
            if (r) cleared.push_back(*r);
        // Has to be in place before SuccessStep, whose MissionSet reads this list to skip the
        // finished mission.
        UserData::MissionClearList = std::move(cleared);
        SaveData::SaveMissionClearList();
        // An answer alone is not enough; the returned list has to contain this mission before the
        // reward is paid.
        recorded = std::any_of(UserData::MissionClearList.begin(), UserData::MissionClearList.end(),
                               [&](const auto& r) { return r.mission_id == missionId; });
        if (!recorded) failure = "the server did not record mission " + std::to_string(missionId);
    } catch (const CommunicationDeclined& e) {
        failure = e.what();
        declined = true; // the player saw the failure and closed it
    } catch (const std::exception& e) {
        failure = e.what();
    }
    LoadingState::Loading(false, 30);
    MissionManager* m = self.Get();
    if (!m) co_return; // the scene is gone; the cleared list is already the server's
    m->claiming_ = false;
    if (failure) {
        Engine::Log::Error(*failure);
        if (!declined) m->FailureStep();
        // isClear is still true, so a new tap sends the claim again, with new keys.
        if (m->rewardGetButton) m->rewardGetButton->interactable = true;
        co_return;
    }
    m->SuccessStep();
}

void MissionManager::SuccessStep() {
    PlayTally::Claim("mission");
    // Taken before MissionSet, which puts the next mission in nowMission.
    const int reward = nowMission ? nowMission->reward : 0;
    if (stageManager) {
        stageManager->MemoryPointAdd(reward);
    } else {
        Wallet::MemoryPoint += reward;
        SaveData::SetUserMemoryPoint(Wallet::MemoryPoint);
    }
    // Zeroed first, because MissionSet loads the saved value; in the other order the next mission
    // would start with the finished one's count.
    SaveData::SetMissionValue(0);
    MissionSet();
    // Progress is never -1, so the next ClearCheck draws the new mission even when it starts at 0.
    missionOldValue = -1;
    isClear = false;
    SetActive(clearFlagObje, false);
    ShowClaim(false);
}

void MissionManager::FailureStep() { SetActive(communicationFailureDialog, true); }

void MissionManager::MissionDialogOpen() {
    DrawTexts();
    // Remembered for MissionDialogClose, which plays the effect only if points rose while the
    // dialog was open.
    checkMemoryPoint = Wallet::MemoryPoint;
    SetActive(missionDialog, true);
}

void MissionManager::MissionDialogClose() {
    SetActive(missionDialog, false);
    if (Wallet::MemoryPoint > checkMemoryPoint && moveMemoryPointEffect && GetGameObject()->GetActiveInHierarchy())
        StartCoroutine(MoveMemoryPointEffect());
}

Engine::Routine MissionManager::MoveMemoryPointEffect() {
    // The object can be destroyed during a wait, so the handle is tested again after each co_await
    // before the object is touched.
    Engine::Handle<Engine::GameObject> effect(moveMemoryPointEffect);
    co_await Engine::WaitForSeconds{0.2f};
    if (!effect) co_return;
    effect->SetActive(true);
    co_await Engine::NextFrame{}; // the animation has started before its end is tested
    if (effect) {
        if (Engine::Animator* animator = effect->GetComponent<Engine::Animator>()) co_await animator->WaitForEnd(0);
    }
    if (effect) effect->SetActive(false);
}

/*
 * Sets up the cups, rooms and unlockable objects from the master tables and the user's data, then
 * updates the cups and the current room. Initialize stores the shared references and builds the
 * whole state; SelectNewStageId later moves to another room. nowStageId ties these together: it is
 * matched against stageId when a room is initialized but used as position nowStageId - 1 in
 * stageList and cupList elsewhere, so both lists have to stand in id order from 1. Memory points
 * are held in Wallet and SaveData, and the methods that change them write both.
 */
#include "play/StageManager.h"

#include <algorithm>
#include <string>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "net/IdempotencyKey.h"
#include "net/Url.h"
#include "net/controllers/StageObjeController.h"
#include "net/controllers/UserPropertyController.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/DecorationObje.h"
#include "play/GameController.h"
#include "play/GameProgress.h"
#include "play/HighJumpPlate.h"
#include "play/Stage.h"
#include "play/StageObje.h"
#include "play/WindArea.h"
#include "presentation/CommunicationFailureDialog.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

void StageManager::Initialize(GameController* gc, BallThrow* ballThrow, CameraMove* cm) {
    nowStageId = SaveData::LastStageIdSave();
    gameController = gc;
    cameraMove = cm;
    ballThrow_ = ballThrow;
    // The texts, the medal and the debug field are optional.
    if (!ENGINE_REQUIRE_FIELDS(gameController, cameraMove, ballThrow_, cupList, stageList, stageObjeList,
                               decorationObjeList))
        return;
    // ReleasedObjeCheck reads the unlock states that InitializeObje sets, so it has to come after
    // it.
    CupHaveCheck();
    InitializeObje();
    ReleasedObjeCheck();
    MemoryPointTextRedraw();
    InitializeNowStage();
}

void StageManager::InitializeNowStage() {
    for (Stage* stage : stageList) {
        if (stage->stageId == nowStageId) {
            stage->Initialize(ballThrow_.Get());
            break;
        }
    }
}

// Sorts the cups into owned, next to release and hidden. The next one is the lowest id the user
// does not own: with five cups and 1 and 2 owned, cups 1 and 2 are shown, cup 3 becomes
// nextReleaseCup_ and stays inactive, and 4 and 5 are inactive too. With nothing owned, cup 1 is
// next. It can run again whenever the owned list changes.
void StageManager::CupHaveCheck() {
    const std::vector<CupLevelMpo>& owned = UserData::CupLevelList;
    int nextCupId = 1;
    if (!owned.empty()) {
        nextCupId = NoNextCupId;
        // Every cup of the list can be offered, the last one too (the last room must be reachable).
        for (int id = 1; id <= static_cast<int>(cupList.size()); ++id) {
            const bool has =
                std::any_of(owned.begin(), owned.end(), [id](const CupLevelMpo& r) { return r.cupId == id; });
            if (!has) {
                nextCupId = id;
                break;
            }
        }
    }
    // Taken from the last entry, not the highest id, so it depends on the order of the owned list.
    const int newestOwnedId = owned.empty() ? 0 : owned.back().cupId;

    nextReleaseCup_ = nullptr;
    // Every cup of the list is visited, also those beyond the master table (fewer cup rows than rooms): a cup
    // without its master row is hidden, never left shown and uninitialized.
    for (Cup* cup : cupList) {
        const CupMst* row = nullptr;
        for (const CupMst& m : MstData::CupMsts)
            if (m.cupId == cup->cupId) {
                row = &m;
                break;
            }
        // Tested before the owned comparison because the owned ids can have a gap: with 1 and 3
        // owned, cup 2 is next, yet 3 >= 2 would show it as owned.
        if (row && cup->cupId == nextCupId) {
            nextReleaseCup_ = cup;
            CupSet(cup, *row, false);
            continue;
        }
        if (row) {
            CupSet(cup, *row, newestOwnedId >= cup->cupId);
        } else {
            cup->GetGameObject()->SetActive(false);
            cup->GaugeSetActive();
            cup->ChoiseSet();
        }
    }
}

void StageManager::CupSet(Cup* cup, const CupMst& cupMst, bool active) {
    cup->Initialize(cupMst, gameController.Get(), this, cameraMove.Get(), active);
    cup->GetGameObject()->SetActive(active);
    cup->GaugeSetActive();
    cup->ChoiseSet();
}

// Master rows and ownership are applied in separate passes, so an object without a master row
// skips Initialize but still gets its unlock state from the user's lists.
void StageManager::InitializeObje() {
    for (StageObje* obje : stageObjeList) {
        for (const ::StageObjeMst& row : MstData::StageObjeMst)
            if (row.objeId == obje->objeId) {
                obje->Initialize(row);
                break;
            }
    }
    for (StageObje* obje : stageObjeList) {
        const bool has = std::any_of(UserData::StageObjeList.begin(), UserData::StageObjeList.end(),
                                     [obje](const StageObjeMpo& o) { return o.id == obje->objeId; });
        obje->SetUnlockState(has ? 1 : 0);
        obje->SetObjeActiveState();
    }
    const bool sale = SaveData::IsObjePurChaseSale() == 1;
    for (DecorationObje* deco : decorationObjeList) {
        for (const ::DecorationObjeMst& row : MstData::DecorationObjeMst)
            if (row.objeId == deco->objeId) {
                deco->Initialize(row);
                if (sale) deco->Discount(0.5f);
                break;
            }
    }
    for (DecorationObje* deco : decorationObjeList) {
        const bool has = std::any_of(UserData::DecorationObjeGetList.begin(), UserData::DecorationObjeGetList.end(),
                                     [deco](const DecorationObjeData& d) { return d.id == deco->objeId; });
        deco->SetActiveState(has);
        deco->SetObjeActive();
    }
}

void StageManager::ReleasedObjeCheck() {
    for (StageObje* obje : stageObjeList) obje->GetGameObject()->SetActive(obje->GetUnlock() == 1);
}

void StageManager::StageUpdate() {
    for (Cup* cup : cupList) cup->CupUpdate();
    if (Stage* stage = StageAtIndex(nowStageId - 1)) stage->StageUpdate();
}

// Bounds-checked because callers pass nowStageId - 1: an id of 0 gives index -1 and, like one past
// the end, returns null, which they skip.
Stage* StageManager::StageAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(stageList.size())) return nullptr;
    return stageList[static_cast<std::size_t>(index)];
}

void StageManager::MemoryPointAdd(int add) {
    Wallet::MemoryPoint += add;
    MemoryPointTextRedraw();
    SaveData::SetUserMemoryPoint(Wallet::MemoryPoint);
    gameController->progress->MemoryPointsChanged(*gameController);
}

void StageManager::MemoryPointGet(int num) {
    Wallet::MemoryPoint += num;
    MemoryPointTextRedraw();
    // Runs before the save, so while the texts redraw the new balance is in Wallet but not yet in
    // SaveData; MemoryPointAdd saves first.
    gameController->progress->MemoryPointsChanged(*gameController);
    SaveData::SetUserMemoryPoint(Wallet::MemoryPoint);
}

// Spends num points through the server. With 12 saved and num 5, left is 7: on success the balance
// from the answer is saved, on failure 7 is saved and the device marked as ahead.
Engine::Task<void> StageManager::MemoryPointUse(int num) {
    LoadingState::Loading(true, 30);
    const std::string id = SaveData::GenerateId();
    // Without an account id nothing is spent; the overlay raised above still has to come down.
    if (id.empty()) {
        LoadingState::Loading(false, 30);
        co_return;
    }
    // The manager can be destroyed while the request is pending, so after the co_await its members
    // are reached only through this handle.
    Engine::Handle<StageManager> self(this);
    // The spend of a purchase the server already made: it is asked for again on Retry with the same key and
    // values; given up, the device spends it alone and the next play-data upload carries the balance.
    const std::string url = Url::WebAPI();
    const std::string points = Engine::Format::Double(Wallet::GamePoint, "0.00000000E000");
    const int left = SaveData::UserMemoryPoint() - num;
    const auto key = Lumo4::Network::IdempotencyKey::New();
    try {
        // Named, not temporaries of the co_await: this compiler destroys a closure temporary there twice.
        std::function<Engine::Task<WebAPI::UserPropertyController::PropertyDataMpo>()> send = [=] {
            return WebAPI::UserPropertyController(url).UpdateUserPropertyData(id, points, left, key);
        };
        std::function<void(bool)> overlay = [](bool on) { LoadingState::Loading(on, 30); };
        const auto answer = co_await CommunicationFailureDialog::WithRetry(std::move(send), std::move(overlay));
        SaveData::SetUserMemoryPoint(answer.memory_point);
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        SaveData::SetUserMemoryPoint(left);
        SaveData::MarkDeviceAhead();
    }
    // Outside the handle check, so the spend reaches Wallet even when the manager is gone. Both
    // outcomes have written SaveData by now.
    Wallet::MemoryPoint = SaveData::UserMemoryPoint();
    if (StageManager* sm = self.Get()) {
        sm->MemoryPointTextRedraw();
        sm->gameController->progress->MemoryPointsChanged(*sm->gameController);
    }
    LoadingState::Loading(false, 30);
}

void StageManager::MemoryPointTextRedraw() {
    if (memoryPointText) memoryPointText->text = std::to_string(Wallet::MemoryPoint);
}

void StageManager::ChoiseCupSetting() {
    for (Cup* cup : cupList) cup->ChoiseSet();
}

// The id is stored first because InitializeNowStage looks the room up by it.
void StageManager::SelectNewStageId(int StageId) {
    nowStageId = StageId;
    InitializeNowStage(); // the room's plates and wind areas act from its first frame
    gameController->RedrawBestRateDialog();
}

// Draws two things that can differ: the rate text belongs to the given cup and position, while the
// medal belongs to the current room's cup at its CameraPositionId. The rate stays 1 when no
// position matches.
void StageManager::BestRateTextDraw(int cupId, int positionId) {
    float rate = 1;
    for (Cup* cup : cupList) {
        if (cup->cupId != cupId) continue;
        for (const ThrowPosition& p : cup->ThrowPositionList())
            if (p.positionId == positionId) {
                rate = p.BestRate();
                break;
            }
    }
    const Cup* current = nowStageId >= 1 && nowStageId <= static_cast<int>(cupList.size())
                             ? cupList[static_cast<std::size_t>(nowStageId - 1)]
                             : nullptr;
    const ThrowPosition* shown = nullptr;
    // CameraPositionId is an index into the positions here, unlike positionId above, which is
    // compared with each entry's own id.
    if (current && current->CameraPositionId >= 0 &&
        current->CameraPositionId < static_cast<int>(current->ThrowPositionList().size()))
        shown = &current->ThrowPositionList()[static_cast<std::size_t>(current->CameraPositionId)];
    if (medalImage && shown) {
        const int stars = shown->StarNum();
        // A star count without a sprite falls back to the first one: with four sprites, 3 picks
        // the last and 4 picks index 0.
        const bool inRange = stars >= 0 && stars < static_cast<int>(medalSpriteList.size());
        medalImage->sprite =
            medalSpriteList.empty() ? std::string() : medalSpriteList[inRange ? static_cast<std::size_t>(stars) : 0];
        // No stars tints the medal a translucent grey; one or more leaves its sprite's own
        // colours.
        medalImage->color =
            stars != 0 ? Engine::Color::White() : Engine::Color(119 / 255.0f, 119 / 255.0f, 140 / 255.0f, 208 / 255.0f);
    }
    if (bestRateText) bestRateText->text = Engine::Format::String("× {0:#.##}", rate);
    gameController->RedrawBestRateDialog();
}

int StageManager::ActiveObjectCount() const {
    return static_cast<int>(std::count_if(stageObjeList.begin(), stageObjeList.end(),
                                          [](const StageObje* o) { return o->GetUnlock() == 1; }));
}

int StageManager::ActiveDecorationObjectCount() const {
    return static_cast<int>(std::count_if(decorationObjeList.begin(), decorationObjeList.end(),
                                          [](const DecorationObje* d) { return d->Unlock() == 1; }));
}

void StageManager::ResetStageSelectDialog() { gameController->ResetStageSelectDialog(); }

void StageManager::SetBallThrowScreen(int throwMode) { gameController->SetBallThrowScreen(throwMode); }

// Only the current room's wind areas get the toggle's value, so it has to be called again after a
// room change.
void StageManager::UnrealWindSetting() {
    if (Stage* stage = StageAtIndex(nowStageId - 1))
        for (WindArea* wind : stage->windAreaList)
            if (wind) wind->SetUnrealWind(toggleUnrealWind);
}

// Sets the bounce factor of the current room's plates from the typed text, and leaves them alone
// unless the whole text is a number.
void StageManager::BoundPowerInputFieldChange() {
    if (!boundPowerInputField) return;
    const std::string& text = boundPowerInputField->GetText();
    float value = 0;
    try {
        std::size_t used = 0;
        value = std::stof(text, &used);
        // stof stops at the first character it cannot use: "1.5x" gives 1.5 with used 3 of 4, and
        // is refused here. Empty text or a number out of range throws instead.
        if (used != text.size()) return;
    } catch (const std::exception&) {
        return;
    }
    if (Stage* stage = StageAtIndex(nowStageId - 1))
        for (HighJumpPlate* plate : stage->highJumpPlateList)
            if (plate) plate->HighJumpRate = value;
}

// The request is not awaited: CupHaveCheck sorts the cups at once from UserData as it stands on
// the device, and a failed request is only logged.
void StageManager::DebugNewReleaseCup() {
    UserData::DebugNewCupRelease();
    DebugRelease().Forget();
    CupHaveCheck();
}

Engine::Task<void> StageManager::DebugRelease() {
    const std::string id = SaveData::GenerateId();
    if (id.empty()) {
        Engine::Log::Error("解放の通信失敗\nno account");
        co_return;
    }
    try {
        co_await WebAPI::StageObjeController(Url::WebAPI()).DebugAllCupThrowPositionRelease(id);
        Engine::Log::Debug("コップと投球位置全解放");
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("解放の通信失敗\n") + e.what());
    }
}

void StageManager::DebugMemoryPointGet() { MemoryPointAdd(1); }

// Null when the lowest unowned cup has no master row, because CupHaveCheck then hides it instead
// of offering it.
Cup* StageManager::GetNextReleaseCup() const { return nextReleaseCup_.Get(); }

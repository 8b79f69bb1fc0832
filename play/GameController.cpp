#include "play/GameController.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/storage/KeyValueStore.h"
#include "net/Url.h"
#include "net/controllers/StageObjeController.h"
#include "net/controllers/UserController.h"
#include "net/controllers/UserPropertyController.h"
#include "play/AutoPointGet.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/GameProgress.h"
#include "play/OperationCheck.h"
#include "play/StageManager.h"
#include "play/ThrowScreenModeManager.h"
#include "play/WorldEffectManager.h"
#include "presentation/MarketInduction.h"
#include "presentation/RateDialog.h"
#include "services/ads/AdRewardManager.h"
#include "state/GameClock.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

// Lets callers pass optional scene objects without testing them; null is skipped.
void SetActive(Engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

} // namespace

// ---- point accounting -------------------------------------------------------------------------------------------

double GameController::CupInPoint(double inCupValue, float cupPointRate, int CupLevel, double ballPointRate,
                                  float highScoreRate) {
    // The power is computed in float and widened to double afterwards, so changing its type would
    // slightly change payouts.
    const float p = std::pow(cupPointRate, static_cast<float>(CupLevel));
    return ((static_cast<double>(p) * inCupValue) * ballPointRate) * static_cast<double>(highScoreRate);
}

// Reads the ball rate at the moment of the call, so it needs ballThrow; use CupInPoint where there
// is no scene.
double GameController::GetCupInPoint(double inCupValue, float cupPointRate, int CupLevel, float highScoreRate) const {
    return CupInPoint(inCupValue, cupPointRate, CupLevel, ballThrow->pointRate, highScoreRate);
}

// ---- forwarding -------------------------------------------------------------------------------------------------

void GameController::SecondPointSet() { ballThrow->ballAutoThrow->SecondPointSet(); }

void GameController::MissionValueAdd(MissionType missionType, int value) {
    progress->MissionValueAdd(*this, {missionType}, value);
}

void GameController::MissionValueAdd(std::initializer_list<MissionType> missionTypes, int value) {
    progress->MissionValueAdd(*this, missionTypes, value);
}

void GameController::TutorialSet(int tutorialId) { progress->TutorialSet(*this, tutorialId); }

void GameController::LeaveAloneSet(int objectCount, int payObjectCount) {
    progress->LeaveAloneSet(*this, objectCount, payObjectCount);
}

// Remembers the state as well as showing or hiding the buttons: once it is true, Update stops
// calling this function.
void GameController::TimeCommuicationCheck(bool check) {
    isTimeCommuicationCheck = check;
    for (Engine::GameObject* button : skillVideoButtonList) SetActive(button, check);
}

void GameController::SetBallThrowScreen(int throwMode) {
    if (throwScreenModeManager) throwScreenModeManager->SetUp(throwMode);
}

void GameController::BallTapReleased() {
    if (throwScreenModeManager) throwScreenModeManager->BallTapReleased();
}

void GameController::ShowThrowScreenPanels() {
    if (throwScreenModeManager) throwScreenModeManager->ShowNow();
}

bool GameController::GetCameraMode() const { return cameraMove->GetCameraMode(); }

void GameController::ResetStageSelectDialog() { progress->ResetStageSelectDialog(*this); }

void GameController::RedrawBestRateDialog() { progress->RedrawBestRateDialog(*this); }

void GameController::ReviewCountUp() {
    // The tests short-circuit, so CountUp runs only when both the dialog object and its manager
    // exist; without a dialog no count is used up.
    if (rateDialog && rateDialogManager && rateDialogManager->CountUp()) rateDialog->SetActive(true);
}

void GameController::UILocalizeReset() {
    progress->LocalizeReset(*this);
    if (rateDialogManager) rateDialogManager->ChangeText();
}

// ---- creation, scene start, frame -------------------------------------------------------------------------------

void GameController::Awake() {
    instance = this;
    Wallet::GamePoint = SaveData::LoadUserGamePoint(); // an unreadable text logs, is kept aside and reads as 1
    Wallet::MemoryPoint = SaveData::UserMemoryPoint();
}

void GameController::OnDestroy() {
    // Another controller's Awake may already have replaced instance, so only the current holder
    // clears it.
    if (instance == this) instance = nullptr;
}

void GameController::Start() {
    // The optional ones (throwScreenModeManager, the adverts, the prompts, canvasCamera, failureDialog, the debug
    // panel, skillVideoButtonList) are used only where present. The steps check their own references here, before
    // the first of them runs; without them this controller stays off like one missing its own.
    if (!ENGINE_REQUIRE_FIELDS(mainCamera, player, ballThrow, stageManager, cameraMove, worldEffectManager, progress))
        return;
    if (!progress->CheckWiring()) {
        SetEnabled(false);
        return;
    }
    if (marketInduction) marketInduction->DialogCheck();
    if (rateDialogManager) rateDialogManager->Initialize();

    ChoiseCupId = SaveData::LastStageIdSave();
    {
        bool named = false;
        for (Cup* cup : stageManager->cupList) named = named || (cup && cup->cupId == ChoiseCupId);
        if (!named) {
            // Every reader of the stored stage (stage manager, camera) must agree, so the fallback is stored.
            Engine::Log::Error("LastStageIdSave " + std::to_string(ChoiseCupId) + " names no cup; cup 1 is used");
            ChoiseCupId = 1;
            SaveData::SetLastStageIdSave(1);
        }
    }

    if (canvasCamera) {
        Engine::Transform& t = canvasCamera->GetTransform();
        t.SetParent(&mainCamera->GetTransform(), false);
        t.SetLocalPosition(Engine::Vector3::Zero());
        t.SetLocalEulerAngles(Engine::Vector3::Zero());
    }

    SetActive(debugParent.Get(), IsDebug);
    SetActive(debugUis.Get(), false);

    player->Initialize();
    ballThrow->Initialize();
    progress->StartSkills(*this);
    stageManager->Initialize(this, ballThrow.Get(), cameraMove.Get());
    progress->StartStageDialogs(*this);
    cameraMove->Initialize();
    progress->StartShops(*this);
    if (throwScreenModeManager) throwScreenModeManager->Initialize();

    const float carried = SaveData::AutoThrowBoostSecond();
    if (carried > 0) {
        ballThrow->ballAutoThrow->BoostDouble(carried);
        SaveData::SetAutoThrowBoostSecond(0);
    }

    progress->StartMissions(*this);
    if (adRewardManager) adRewardManager->Initialize();
    TimeCommuicationCheck(IsTimeCommunicationSuccess);
    progress->PointGetVideoStart(*this);
    progress->StartTutorial(*this);
    progress->IdleEarningsCheck(*this);
    IsStart = true;
}

void GameController::Update() {
    player->PlayerUpdate();
    ballThrow->BallThrowUpdate();
    stageManager->StageUpdate();
    cameraMove->CameraMoveUpdate();
    progress->UpdateShops(*this);
    if (throwScreenModeManager) throwScreenModeManager->ThrowScreenModeUpdate();

    saveTime += Engine::Time::DeltaTime();
    if (saveTime >= PointSaveInterval) {
        saveTime = 0; // the excess is dropped
        GamePointSave();
    }

    progress->UpdateMissions(*this);
    if (!isTimeCommuicationCheck && IsTimeCommunicationSuccess) TimeCommuicationCheck(true);
    progress->PointGetVideoUpdate(*this);
    if (adRewardManager) adRewardManager->AdRewardUpdate();
    worldEffectManager->EffectUpdate();
    GameClock::FrameTick(Engine::Time::DeltaTime());
}

// ---- saves ------------------------------------------------------------------------------------------------------

namespace {

void SaveLocalLists() {
    SaveData::SaveCupLevelList();
    SaveData::SaveStageObjeList();
    SaveData::SaveDecorationObjeList();
    SaveData::SaveThrowPositionList();
    SaveData::SaveBallListLocal();
}

} // namespace

void GameController::GamePointSave() {
    SaveData::SaveUserGamePoint(Wallet::GamePoint);
    SaveData::MarkDeviceAhead(); // these points are newer than the server's until the next upload is answered
}

void GameController::OnApplicationPause(bool paused) {
    if (!IsStart) return;
    if (paused) {
        DataSave();
    } else {
        progress->IdleEarningsCheck(*this);
        progress->IdleEarningsServerCheck(*this); // the server's time narrows what the device clock offered
    }
}

void GameController::OnApplicationQuit() {
    if (IsStart) DataSave();
}

void GameController::DataSave() {
    SaveData::SaveUserGamePoint(Wallet::GamePoint);
    const float boostLeft = ballThrow->ballAutoThrow->BoostTime;
    SaveData::SetAutoThrowBoostSecond(boostLeft);
    SaveData::SetIsApplicationCloseSend(0);
    SaveData::SetApplicationCloseTime(GameClock::NowTime().ToString());
    // The device copy is complete and marked newer before anything is sent: a page that is left, a process that
    // is killed or an upload skipped by the interval below leaves a start that trusts these copies, and only an
    // answered upload hands the lead back to the server.
    SaveLocalLists();
    SaveData::MarkDeviceAhead();
    SaveData::Flush();
    // Inside the upload interval nothing is sent: the copies written and marked above stay ahead until an upload
    // that carries them is answered.
    if (!GameClock::TakeServerSaveSlot(ServerSaveInterval)) return;
    UserPlayDataSave().Forget();
    GameOutSend().Forget();
}

std::string GameController::CupTblMpoStr() {
    std::vector<std::pair<int, int>> levels;
    levels.reserve(UserData::CupLevelList.size());
    for (const CupLevelMpo& r : UserData::CupLevelList) levels.emplace_back(r.cupId, r.level);
    return WebAPI::StageObjeController::CupTblMpoStr(levels);
}

// Locked positions are listed without a rate instead of being left out. An unlocked position 3
// with best rate 1.25 and a locked position 4 yield (3, 1.25) and (4, none). Cups whose position
// list was not made yet contribute nothing.
std::string GameController::ThrowPositionTblMpoStr() const {
    std::vector<std::pair<int, std::optional<float>>> positions;
    for (const Cup* cup : stageManager->cupList) {
        if (!cup->HasThrowPositionList()) continue;
        for (const ThrowPosition& p : cup->ThrowPositionList())
            positions.emplace_back(p.Id, p.Unlocked() == 1 ? std::optional<float>(p.BestRate()) : std::nullopt);
    }
    return WebAPI::StageObjeController::ThrowPositionTblMpoStr(positions);
}

Engine::Task<void> GameController::UserPlayDataSave() {
    const std::string id = SaveData::GenerateId();
    if (id.empty()) {
        Engine::Log::Error("generate_id 空 : ローカル保存");
        SaveLocalLists();
        co_return;
    }
    // Both texts are built now: the scene (and this controller) may be gone when the answers arrive.
    const std::string cupText = CupTblMpoStr();
    const std::string positionText = ThrowPositionTblMpoStr();
    // What this upload carries is on the device and marked as ahead of the server; the success below clears the
    // mark only if nothing was written to the device after it was taken. The points sent are those of the third
    // request's moment, never fewer than the device copy holds.
    SaveLocalLists();
    const std::uint64_t mark = SaveData::MarkDeviceAhead();
    std::optional<std::string> failure;
    try {
        const std::string url = Url::WebAPI();
        co_await WebAPI::StageObjeController(url).UpdateCupTbl(id, cupText);
        co_await WebAPI::StageObjeController(url).UpdateAllThrowPosition(id, positionText);
        co_await WebAPI::UserPropertyController(url).UpdateUserPropertyData(
            id, Engine::Format::Double(Wallet::GamePoint, UploadPointFormat), Wallet::MemoryPoint);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    SaveLocalLists();
    if (failure) {
        Engine::Log::Error("通信エラー : セーブデータをサーバー保存できていない\n" + *failure);
        SaveData::SetCommunicationErrorSave(1);
    } else {
        SaveData::ConfirmUploaded(mark);
    }
}

Engine::Task<void> GameController::GameOutSend() {
    std::optional<std::string> failure;
    try {
        const auto answer =
            co_await WebAPI::UserController(Url::WebAPI()).UpdateUserTimeData(SaveData::GenerateId(), 0);
        SaveData::SetApplicationCloseTime(Engine::DateTime::FromTicks(answer.game_out_datetime.ToTicks()).ToString());
        SaveData::SetIsApplicationCloseSend(1);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure) {
        SaveData::SetIsApplicationCloseSend(0);
        SaveData::SetApplicationCloseTime(GameClock::NowTime().ToString());
        Engine::Log::Error(Engine::Format::String("サーバーのゲーム退出時間取得失敗\n{0}", *failure));
    }
}

// ---- debug panel ------------------------------------------------------------------------------------------------

void GameController::DebugActiveChange() {
    if (debugUis) debugUis->SetActive(!debugUis->GetActiveSelf());
}

void GameController::DebugOff() {
    IsDebug = false;
    SetActive(debugParent.Get(), false);
}

void GameController::DebugGamePointAdd() { Wallet::AddGamePoint(1.3e15); }

void GameController::DebugGamePointReset() {
    SaveData::SetUserGamePoint("0.00E000");
    Wallet::GamePoint = 0;
}

void GameController::DebugCupStateReset() {
    SaveData::ResetCupState();
    SaveData::ResetObjeState();
}

void GameController::DebugAllReset() {
    Wallet::GamePoint = 0;
    Engine::KeyValueStore::Instance().DeleteAll();
    IsStart = false;
    Engine::Runtime::RequestQuit();
}

void GameController::DebugLeaveAloneGet() {
    const std::optional<Engine::DateTime> closed = Engine::DateTime::TryParse(SaveData::ApplicationCloseTime());
    const Engine::DateTime base = closed ? *closed : GameClock::NowTime();
    SaveData::SetApplicationCloseTime(base.AddDays(-1).ToString());
    progress->IdleEarningsCheck(*this);
}

void GameController::ResetCounters() {
    instance = nullptr;
    Wallet::Reset();
    ChoiseCupId = 0;
    IsStart = false;
    IsDebug = false;
    IsTimeCommunicationSuccess = false;
    GameClock::Reset();
}

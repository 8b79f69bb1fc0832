// The game controller's server and advert operations around the timed offers: the point-get video, the point
// boost and the air flow (free use, video-skip ticket, rewarded video), the ticket spending, the history
// records, the sound around adverts, the two advert rewards of the scene controls and the cup-level upload.
//
// Every grant follows the server's answer: the point-get reward follows the user-time stamp, a free skill use
// its stamp, a ticket use the ticket answer with success 1, a video's skill the recorded video history. A
// request that fails, is refused or never answers (the transport's 30 s time-out) opens failureDialog and
// grants nothing; the offer stays open. A watched video is not asked for again: offerPaid keeps it, and the
// next try asks the server for the grant alone. offerBusy turns a second tap into nothing while a request runs.
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/platform/Application.h"
#include "net/IdempotencyKey.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "net/controllers/HistoryController.h"
#include "net/controllers/StageObjeController.h"
#include "net/controllers/UserController.h"
#include "net/controllers/UserPropertyController.h"
#include "play/AutoPointGet.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/GameProgress.h"
#include "play/PlayTally.h"
#include "play/StageManager.h"
#include "presentation/SoundManager.h"
#include "services/ads/AdInterstitial.h"
#include "services/ads/AdRewardManager.h"
#include "state/GameClock.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

constexpr float OverlayTimeOut = 30;

using UserTimeDataMpo = TosswayWebAPI::ServerShared::User::UserTimeDataMpo;

Engine::DateTime ToDateTime(const TosswayWebAPI::ServerShared::Instant& instant) {
    return Engine::DateTime::FromTicks(instant.ToTicks());
}

using Lumo4::Network::IdempotencyKey;

void Show(Engine::GameObject* object) {
    if (object) object->SetActive(true);
}

std::string FailureText(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {}
    return "unknown failure";
}

// The skill table of the two timed skills (slot = advert slot = ticket use type).
struct SkillOffer {
    int timeKind;         // the user-time stamp of a free use
    int historyType;      // the video history's type id
    const char* typeName; // and its name
};

SkillOffer OfferOf(int slot) {
    return slot == GameController::BoostOffer ? SkillOffer{2, 1, "ブースト動画"} : SkillOffer{1, 2, "エアフロー動画"};
}

const TosswayWebAPI::ServerShared::Instant& StampOf(const UserTimeDataMpo& t, int slot) {
    return slot == GameController::BoostOffer ? t.use_boost_datetime : t.use_air_flow_datetime;
}

} // namespace

// ---- point-get video --------------------------------------------------------------------------------------------

void GameController::PointGetVidelDialogActive() {
    videoGetPoint = Wallet::SecondGamePoint * PointGetVideoSeconds;
    Engine::Log::Debug(Engine::Format::String("貰えるポイント：{0}", Engine::Format::Double(videoGetPoint)));
    progress->PointGetVideoDialogActive(*this, videoGetPoint);
}

void GameController::PointGetVideoShow() {
    if (offerBusy[PointGetOffer]) return;
    if (offerPaid[PointGetOffer]) { // watched already; only the grant is missing
        UpdatePointGetTime().Forget();
        return;
    }
    Engine::Handle<GameController> self(this);
    StartRewardedVideo(PointGetOffer, Engine::Bind(self, &GameController::PointGetVideoReward, false));
}

void GameController::PointGetVideoReward(bool useTicket) {
    if (offerBusy[PointGetOffer]) return;
    if (offerPaid[PointGetOffer]) {
        UpdatePointGetTime().Forget();
        return;
    }
    Engine::Handle<GameController> self(this);
    if (useTicket) {
        offerBusy[PointGetOffer] = true;
        IsUseVideoTicket(
            [self] {
                if (GameController* c = self.Get()) {
                    c->offerBusy[PointGetOffer] = false;
                    c->offerPaid[PointGetOffer] = true;
                    c->UpdatePointGetTime().Forget();
                }
            },
            [self] {
                if (GameController* c = self.Get()) c->offerBusy[PointGetOffer] = false;
            },
            0, 1)
            .Forget();
        return;
    }
    offerPaid[PointGetOffer] = true;
    UpdatePointGetTime().Forget();
    VideoHistorySend(0, "ポイント獲得", Engine::Format::Double(videoGetPoint)).Forget();
}

Engine::Task<void> GameController::UpdatePointGetTime() {
    if (offerBusy[PointGetOffer]) co_return;
    offerBusy[PointGetOffer] = true;
    LoadingState::Loading(true, OverlayTimeOut);
    Engine::Handle<GameController> self(this);
    Engine::DateTime& lastTime = progress->PointGetVideoLastTime(); // process-wide: outlives this controller
    std::optional<UserTimeDataMpo> answer;
    std::exception_ptr error;
    try {
        answer = co_await WebAPI::UserController(Url::WebAPI())
                     .UpdateUserTimeData(SaveData::GenerateId(), 3, IdempotencyKey::Kept(offerKey[PointGetOffer]));
    } catch (...) {
        error = std::current_exception();
    }
    LoadingState::Loading(false, 0);
    GameController* c = self.Get();
    if (!c) co_return;
    c->offerBusy[PointGetOffer] = false;
    const bool unanswered = !answer && Lumo4::Network::WebRequestException::Unanswered(error);
    if (!answer && !unanswered) {
        // Refused: the offer stays, and the watched video is not asked for again.
        Engine::Log::Error("ポイント動画の時間更新失敗\n" + FailureText(error));
        Show(c->failureDialog.Get());
        co_return;
    }
    c->offerKey[PointGetOffer].clear();
    if (answer) {
        GameClock::SyncClock(ToDateTime(answer->now_datetime));
        lastTime = ToDateTime(answer->point_get_video_datetime);
        SaveData::SetLastPointGetVideoSendFiler(0);
    } else {
        // Game points are the device's: without the server the reward is paid at the device's time, which the
        // next start sends (and prefers) in place of the server's stamp, so the offer is taken once.
        Engine::Log::Error("ポイント動画の時間更新失敗\n" + FailureText(error));
        lastTime = GameClock::NowTime();
        SaveData::SetLastPointGetVideoSendFiler(1);
    }
    SaveData::SetLastPointGetVideoTime(lastTime.ToString());
    c->offerPaid[PointGetOffer] = false;
    c->progress->PointGetVideoReset(*c);
    Wallet::AddGamePoint(c->videoGetPoint);
    PlayTally::Claim("pointVideo");
    c->progress->PointGetVideoClose(*c);
}

// ---- point boost and air flow -----------------------------------------------------------------------------------

void GameController::AirFlowVidelDialogActive() { progress->SkillDialog(*this, AirFlowOffer)->SetActive(true); }

void GameController::AutoThrowBoostVideoDialogActive() { progress->SkillDialog(*this, BoostOffer)->SetActive(true); }

void GameController::AirFlowVideoShow() { SkillVideoShow(AirFlowOffer); }

void GameController::AutoThrowBoostVideoShow() { SkillVideoShow(BoostOffer); }

void GameController::SkillVideoShow(int slot) {
    if (offerBusy[slot]) return;
    Engine::Handle<GameController> self(this);
    auto reward = [self, slot] {
        GameController* c = self.Get();
        if (!c) return;
        c->progress->SkillVideoReward(*c, slot);
    };
    if (offerPaid[slot]) { // watched already; only the record (and with it the effect) is missing
        reward();
        return;
    }
    LoadingState::Loading(true, OverlayTimeOut);
    StartRewardedVideo(slot, reward);
}

Engine::Task<void> GameController::AirFlowResultCheck(bool useTicket, bool videoCheck, int skillSec) {
    return SkillResultCheck(AirFlowOffer, useTicket, videoCheck, skillSec);
}

Engine::Task<void> GameController::AutoThrowBoostVideoResultCheck(bool useTicket, bool videoCheck, int skillSec) {
    return SkillResultCheck(BoostOffer, useTicket, videoCheck, skillSec);
}

Engine::Task<void> GameController::SkillResultCheck(int slot, bool useTicket, bool videoCheck, int skillSec) {
    if (offerBusy[slot]) co_return;
    offerBusy[slot] = true;
    if (videoCheck) offerPaid[slot] = true;
    LoadingState::Loading(true, OverlayTimeOut);
    Engine::Handle<GameController> self(this);
    const GameProgress::SkillClock clock = progress->SkillClockOf(slot); // process-wide: outlives this controller
    const SkillOffer offer = OfferOf(slot);
    const std::string id = SaveData::GenerateId();

    if (useTicket) {
        co_await IsUseVideoTicket(
            Engine::Bind(self, &GameController::SkillEffect, slot, skillSec),
            nullptr, slot, 1);
        if (GameController* c = self.Get()) c->offerBusy[slot] = false;
        co_return;
    }

    bool granted = false;
    bool notYet = false;
    std::exception_ptr error;
    if (videoCheck) {
        granted = co_await VideoHistorySend(offer.historyType, offer.typeName, std::to_string(skillSec),
                                            IdempotencyKey::Kept(offerKey[slot]).Text());
    } else {
        // A free use: first the server's own clock and last stamp, so that a device clock set forward never
        // frees the skill early; then the stamp of this use. A stamp whose answer was lost is sent again with its
        // key and without the check (the server's stamp is that lost one's now).
        try {
            const std::string url = Url::WebAPI();
            const bool repeat = !offerKey[slot].empty();
            if (!repeat) {
                const UserTimeDataMpo before = co_await WebAPI::UserController(url).GetUserTimeData(id);
                GameClock::SyncClock(ToDateTime(before.now_datetime));
                *clock.lastUse = ToDateTime(StampOf(before, slot));
                notYet = !clock.isFree(*clock.lastUse, ToDateTime(before.now_datetime));
            }
            if (!notYet) {
                const UserTimeDataMpo after =
                    co_await WebAPI::UserController(url).UpdateUserTimeData(id, offer.timeKind,
                                                                            IdempotencyKey::Kept(offerKey[slot]));
                GameClock::SyncClock(ToDateTime(after.now_datetime));
                *clock.lastUse = ToDateTime(StampOf(after, slot));
                granted = true;
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
    LoadingState::Loading(false, 0);
    GameController* c = self.Get();
    if (!c) co_return;
    c->offerBusy[slot] = false;
    if (notYet) {
        Engine::Log::Debug("無料使用はまだ: サーバー時刻で600秒経っていない");
        co_return; // the dialog's layout now counts down from the server's stamp
    }
    if (!granted) {
        if (error) Engine::Log::Error("スキル使用の通信失敗\n" + FailureText(error));
        Show(c->failureDialog.Get());
        co_return;
    }
    c->offerPaid[slot] = false;
    c->offerKey[slot].clear();
    c->SkillEffect(slot, skillSec);
}

void GameController::SkillEffect(int slot, int skillSec) {
    if (slot == BoostOffer)
        BoostReward(skillSec);
    else
        AirFlowReward(skillSec);
}

void GameController::AirFlowReward(int skillSec) {
    for (Cup* cup : stageManager->cupList) cup->InhaleSkillStart(skillSec);
    MissionValueAdd({MissionType::UseSkill, MissionType::UseAirFlow}, 1);
    progress->SkillDialog(*this, AirFlowOffer)->SetActive(false);
}

void GameController::BoostReward(int skillSec) {
    ballThrow->ballAutoThrow->BoostDouble(static_cast<float>(skillSec));
    MissionValueAdd({MissionType::UseSkill, MissionType::UseBoost}, 1);
    progress->SkillDialog(*this, BoostOffer)->SetActive(false);
}

// ---- video-skip tickets and history records ---------------------------------------------------------------------

Engine::Task<void> GameController::IsUseVideoTicket(std::function<void()> successAction,
                                                    std::function<void()> failuerAction, int useType, int useValue) {
    LoadingState::Loading(true, OverlayTimeOut);
    Engine::Handle<GameController> self(this);
    std::optional<WebAPI::UserPropertyController::VideoSkipTicketMpo> answer;
    std::exception_ptr error;
    // A spending of an offer whose answer was lost is repeated with its key: it is taken once.
    std::string unkeyed;
    std::string& pending = useType >= 0 && useType < 3 ? ticketKey[useType] : unkeyed;
    try {
        answer = co_await WebAPI::UserPropertyController(Url::WebAPI())
                     .VideoTicketUpdate(SaveData::GenerateId(), -useValue, 0, IdempotencyKey::Kept(pending));
    } catch (...) {
        error = std::current_exception();
    }
    LoadingState::Loading(false, 0);
    GameController* c = self.Get();
    if (c && answer && useType >= 0 && useType < 3) c->ticketKey[useType].clear();
    if (answer && answer->success == 1) {
        Wallet::AddVidelTicket(answer->video_skip_ticket);
        if (c) c->SendUseVideoSkipTicket(useValue, useType).Forget();
        if (successAction) successAction();
    } else if (answer) {
        if (c) Show(c->failureDialog.Get());
        if (failuerAction) failuerAction();
    } else {
        if (failuerAction) failuerAction();
        if (c) Show(c->failureDialog.Get());
        Engine::Log::Error(Engine::Format::String("チケット使用通信失敗\n{0}", FailureText(error)));
    }
}

Engine::Task<void> GameController::SendUseVideoSkipTicket(int useTicketValue, int useType) {
    try {
        co_await WebAPI::HistoryController(Url::WebAPI())
            .UseVideoSkipTicket(SaveData::GenerateId(), useType, useTicketValue, Wallet::VideoTicket, IsDebug ? 1 : 0,
                                Engine::Application::Instance().Version());
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", std::string(e.what())));
    }
}

Engine::Task<bool> GameController::VideoHistorySend(int typeId, std::string typeName, std::string getValue,
                                                    std::string key) {
    try {
        const auto idempotency =
            key.empty() ? Lumo4::Network::IdempotencyKey::New() : Lumo4::Network::IdempotencyKey(std::move(key));
        const auto answer =
            co_await WebAPI::HistoryController(Url::WebAPI())
                .UseVideo(SaveData::GenerateId(), typeId, typeName, getValue, IsDebug ? 1 : 0, idempotency);
        co_return answer.sendSuccess == 1;
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format::String("ヒストリー送信失敗\n{0}", std::string(e.what())));
    }
    co_return false;
}

// ---- adverts and sound ------------------------------------------------------------------------------------------

void GameController::StartRewardedVideo(int slot, std::function<void()> reward) {
    if (!adRewardManager) {
        Engine::Log::Error("動画広告がない: adRewardManager 未設定");
        LoadingState::Loading(false, 0);
        Show(failureDialog.Get());
        return;
    }
    Engine::Handle<GameController> self(this);
    adRewardManager->RewardStart(
        slot, std::move(reward),
        Engine::Bind(self, &GameController::VideoStartAction),
        Engine::Bind(self, &GameController::VideoCloseAction),
        [self] {
            LoadingState::Loading(false, 0);
            if (GameController* c = self.Get()) Show(c->failureDialog.Get());
        });
}

void GameController::VideoStartAction() {
    SoundMuteSet();
    LoadingState::Loading(true, OverlayTimeOut);
    Engine::Log::Debug("広告読み込み開始");
}

void GameController::VideoCloseAction() {
    SoundMuteRelease();
    LoadingState::Loading(false, 0);
    Engine::Log::Debug("広告再生終了");
}

void GameController::SoundMuteSet() {
    SoundManager::Mute::SetBgm(true);
    SoundManager::Mute::SetSe(true);
}

void GameController::SoundMuteRelease() { SoundManager::Instance().ConfigSet(); }

void GameController::InterstitialShow() {
    if (adInterstitial) AdInterstitialShow();
}

void GameController::AdInterstitialShow() {
    if (!adInterstitial) {
        Engine::Log::Error("インステ広告がない: adInterstitial 未設定");
        return;
    }
    adInterstitial->ShowInterstitial([] { Engine::Log::Debug("インステ再生終了"); }, nullptr);
}

void GameController::AdRewardMemoryPoints() {
    if (!adRewardManager) {
        Engine::Log::Error("動画広告がない: adRewardManager 未設定");
        return;
    }
    Engine::Handle<GameController> self(this);
    adRewardManager->RewardStart(
        PointGetOffer,
        [self] {
            if (GameController* c = self.Get()) c->AdRewardUpload(0, 10).Forget();
        },
        nullptr, nullptr);
}

void GameController::AdRewardPoints() {
    if (!adRewardManager) {
        Engine::Log::Error("動画広告がない: adRewardManager 未設定");
        return;
    }
    Engine::Handle<GameController> self(this);
    adRewardManager->RewardStart(
        BoostOffer,
        [self] {
            if (GameController* c = self.Get()) c->AdRewardUpload(Wallet::GamePoint, 0).Forget();
        },
        nullptr, nullptr);
}

Engine::Task<void> GameController::AdRewardUpload(double addPoint, int addMemoryPoint) {
    // The balances with the reward go to the server; the device takes what the server answers.
    const double points = Wallet::GamePoint + addPoint;
    std::optional<WebAPI::UserPropertyController::PropertyDataMpo> answer;
    std::exception_ptr error;
    try {
        answer = co_await WebAPI::UserPropertyController(Url::WebAPI())
                     .UpdateUserPropertyData(SaveData::GenerateId(), Engine::Format::Double(points, UploadPointFormat),
                                             Wallet::MemoryPoint + addMemoryPoint);
    } catch (...) {
        error = std::current_exception();
    }
    if (!answer) {
        Engine::Log::Error("リワードの通信失敗\n" + FailureText(error));
        if (GameController* c = instance) Show(c->failureDialog.Get());
        co_return;
    }
    if (addMemoryPoint > 0) {
        SaveData::SetUserMemoryPoint(answer->memory_point);
        Wallet::MemoryPoint = SaveData::UserMemoryPoint();
        Engine::Log::Debug("リワード再生終了 記憶値+10");
    }
    if (addPoint > 0) {
        // Directly, not through AddGamePoint: the doubling raises no level-up check. What the cups earned while
        // the request ran stays.
        Wallet::GamePoint += addPoint;
        Engine::Log::Debug("リワード再生終了 ポイント2倍");
    }
}

// ---- the cup levels alone ---------------------------------------------------------------------------------------

Engine::Task<void> GameController::ThrowPositionSave() {
    auto saveLists = [] {
        SaveData::SaveCupLevelList();
        SaveData::SaveStageObjeList();
        SaveData::SaveDecorationObjeList();
    };
    const std::string id = SaveData::GenerateId();
    if (id.empty()) {
        Engine::Log::Error("generate_id 空 : コップレベル保存できていない");
        saveLists();
        co_return;
    }
    const std::string cupText = CupTblMpoStr();
    std::optional<std::string> failure;
    try {
        co_await WebAPI::StageObjeController(Url::WebAPI()).UpdateCupTbl(id, cupText);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    saveLists();
    if (failure) {
        Engine::Log::Error("通信エラー : コップレベル保存できていない\n" + *failure);
        SaveData::SetCommunicationErrorSave(1);
    }
    // A success carries the cup levels alone: points and rates the device holds beyond the server's stay marked
    // for the full upload, which alone clears the mark.
}

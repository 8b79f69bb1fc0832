/*
 * Drives the start-up load as three phases run one after another: master tables, user data, then
 * tickets. Update starts a phase when loadNext is set, and the phase's coroutine calls EndPhase to
 * request the next one. The general parameters and the server time load beside this chain, which
 * does not wait for them. When the ticket phase has set allDataLoaded and FixTime has passed,
 * Update changes to the Game scene. Failed requests fall back to device data or current values;
 * missing master tables with no device copy stop the chain and bring up the failure dialog.
 */
#include "boot/LoadManager.h"

#include <stdexcept>

#include "boot/LoadDataConverter.h"
#include "boot/MainManager.h"
#include "boot/SceneChange.h"
#include "boot/TransferManager.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/RequiredFields.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "net/Url.h"
#include "net/controllers/GeneralController.h"
#include "net/controllers/MstDataController.h"
#include "net/controllers/ShopController.h"
#include "net/controllers/UserController.h"
#include "play/GameController.h"
#include "presentation/MarketInduction.h"
#include "presentation/RateDialog.h"
#include "presentation/SoundManager.h"
#include "progression/AirFlowManager.h"
#include "progression/DiamondShopManager.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"
#include "progression/TutorialManager.h"
#include "state/Wallet.h"

namespace {

// The tick count is passed on unchanged, so both types must count the same tick length from the
// same epoch.
Engine::DateTime ToDateTime(const TosswayWebAPI::ServerShared::Instant& instant) {
    return Engine::DateTime::FromTicks(instant.ToTicks());
}

// The device copies of the owned lists, appended to the lists as they stand.
void LoadOwnedListsFromDevice() {
    SaveData::LoadCupLevelListLocal();
    SaveData::LoadStageObjeListLocal();
    SaveData::LoadDecorationObjeListLocal();
    SaveData::LoadThrowPositionListLocal();
    SaveData::LoadBallListLocal();
    SaveData::LoadSkillDataListLocal();
    SaveData::LoadMissionClearListLocal();
}

} // namespace

// Starts the load over by changing to the Load scene instead of resetting the phase fields of the
// running object.
void LoadManager::ReloadLoadManager() { SceneChange::FadeInOut(SceneName::Load); }

// Without the dialog the method returns before startFlag is set, so no request is sent from here
// and Update does not start the phases.
void LoadManager::Start() {
    if (!ENGINE_REQUIRE_FIELDS(communicationFailureDialog)) return;
    SoundManager::Instance().PlayBgm(SoundName::Bgm::BGM_Game);
    loadPhase = 0;
    loadNext = true;
    sceneChangeFlag = false;
    {
        // The scope covers these two tasks alone. The phase tasks are started later from Update,
        // outside this block.
        Engine::TaskScope::Use scope(Engine::TaskScope::Process());
        GeneralLoad().Forget();
        TimeLoad().Forget();
    }
    startFlag = true;
}

void LoadManager::Update() {
    if (!startFlag || sceneChangeFlag) return;
    time += Engine::Time::DeltaTime();
    if (loadNext) {
        // Cleared before the phase starts, because a phase that finishes within the call sets it
        // again through EndPhase. Clearing it afterwards would lose that request and stall the
        // chain.
        loadNext = false;
        StartPhase(loadPhase);
    }
    // Both conditions are needed: fast answers still keep the scene up until FixTime, and slow
    // ones hold it beyond that. sceneChangeFlag then makes later frames return at the top, so the
    // change is requested once.
    if (allDataLoaded && time > FixTime) {
        sceneChangeFlag = true;
        SceneChange::FadeInOut(SceneName::Game);
        return;
    }
    // The flag is not cleared here, so a dialog that gets closed while the load is still stuck is
    // opened again on the next frame.
    if (communicationFailureDialogOpenFlag && time > LoadErrorTime && !communicationFailureDialog->GetActiveSelf())
        communicationFailureDialog->SetActive(true);
}

void LoadManager::StartPhase(int phase) {
    switch (phase) {
    case 0:
        MstLoad().Forget();
        break;
    case 1:
        UserDataLoad().Forget();
        break;
    case 2:
        TicketLoad().Forget();
        break;
    // Reached with phase 3, after the ticket phase has ended; nothing is left to start.
    default:
        break;
    }
}

void LoadManager::EndPhase() {
    ++loadPhase;
    loadNext = true;
}

// A failure is logged and goes no further, since no phase depends on this answer.
Engine::Task<void> LoadManager::GeneralLoad() {
    try {
        WebAPI::GeneralController general(Url::WebAPI());
        ApplyGeneral(co_await general.GetGeneral(Engine::Application::Instance().Version()));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Generalの取得失敗\n") + e.what());
    }
}

// Applied in order: ad parameters, update notice, review dialog. The ad list may be nil and its
// nil rows are skipped, but the other two lists need a first row, and a missing one throws to
// GeneralLoad. Values set before the throw stay. Of those two lists just the first row is read.
void LoadManager::ApplyGeneral(const TosswayWebAPI::ServerShared::General::GeneralListMpo& answer) {
    if (answer.adParameterMstMpoList) {
        for (const auto& row : *answer.adParameterMstMpoList) {
            if (!row) continue;
            switch (row->id) {
            case 1:
                SaverSaveData::SetAdInterstitialWaitSecond(row->value);
                break;
            case 2:
                DiamondShopManager::AdDiamondGetValue = row->value;
                break;
            case 3:
                DiamondShopManager::AdDiamondIntervalTime = row->value;
                break;
            default:
                break;
            }
        }
    }
    if (!answer.updateParameterMstMpoList || answer.updateParameterMstMpoList->empty() ||
        !answer.updateParameterMstMpoList->front())
        throw std::runtime_error("updateParameterMstMpoList is empty");
    const auto& update = *answer.updateParameterMstMpoList->front();
    MarketInduction::ServerAppShow = update.active;
    MarketInduction::ServerAppForce = update.force_update;
    MarketInduction::ServerAppMessageEN = update.text_en.value_or("");
    MarketInduction::ServerAppMessage = update.text_jp.value_or("");
    MarketInduction::ServerAppVer = update.version.value_or("");
    if (!answer.reviewParameterMstMpoList || answer.reviewParameterMstMpoList->empty() ||
        !answer.reviewParameterMstMpoList->front())
        throw std::runtime_error("reviewParameterMstMpoList is empty");
    const auto& review = *answer.reviewParameterMstMpoList->front();
    RateDialog::ReviewAppStartCount = review.value;
    RateDialog::ReviewLaterLoopCount = review.loop_value;
    RateDialog::ReviewAppRate = review.rate;
    RateDialog::TitleStringJP = review.title_jp.value_or("");
    RateDialog::TitleStringUS = review.title_en.value_or("");
    RateDialog::MessageStringJP = review.content_jp.value_or("");
    RateDialog::MessageStringUS = review.content_en.value_or("");
    RateDialog::RateButtonStringJP = review.yes_text_jp.value_or("");
    RateDialog::RateButtonStringUS = review.yes_text_en.value_or("");
}

Engine::Task<void> LoadManager::TimeLoad() {
    try {
        WebAPI::UserController user(Url::WebAPI());
        ApplyUserTime(co_await user.GetUserTimeData(SaveData::GenerateId()));
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("時間の取得失敗\n") + e.what());
        // Also reached when ApplyUserTime throws. The device's UTC clock then stands in for the
        // server's time, and the flag below records that it did not come from the server.
        if (MainManager* m = MainManager::Instance) m->TimeSet(Engine::Clock::UtcNow());
        GameController::IsTimeCommunicationSuccess = false;
    }
}

void LoadManager::ApplyUserTime(const TosswayWebAPI::ServerShared::User::UserTimeDataMpo& answer) {
    // The server's time of leaving replaces the device's copy when the flag is 1; otherwise the
    // device's value stands.
    if (SaveData::IsApplicationCloseSend() == 1)
        SaveData::SetApplicationCloseTime(ToDateTime(answer.game_out_datetime).ToString());
    AirFlowManager::AirFlowLastUseTime = ToDateTime(answer.use_air_flow_datetime);
    PointBoostManger::BoostLastUseTime = ToDateTime(answer.use_boost_datetime);
    if (MainManager* m = MainManager::Instance) m->TimeSet(ToDateTime(answer.now_datetime));
    // Read after TimeSet above, so that now already reflects the server's time when a MainManager
    // exists.
    const Engine::DateTime now =
        MainManager::Instance ? MainManager::Instance->NowTime() : ToDateTime(answer.now_datetime);
    Engine::DateTime diamondVideo = ToDateTime(answer.diamond_get_video_datetime);
    // Compares calendar years alone: a last use in 2025 while now is in 2026 becomes the default
    // DateTime.
    if (diamondVideo.Year() < now.Year()) diamondVideo = Engine::DateTime{};
    DiamondShopManager::AdDiamondLastUseTime = diamondVideo;
    // A non-zero flag makes the device's stored time win over the server's. An empty stored text
    // leaves the check time untouched, and an unreadable one throws, which TimeLoad treats as a
    // failed load.
    if (SaveData::LastPointGetVideoSendFiler() != 0) {
        const std::string stored = SaveData::LastPointGetVideoTime();
        if (!stored.empty()) {
            const auto parsed = Engine::DateTime::TryParse(stored);
            if (!parsed) throw std::runtime_error("LastPointGetVideoTime \"" + stored + "\" is not a date-time");
            PointGetVideoManager::LastPointGetVideoCheckTime = *parsed;
        }
    } else {
        PointGetVideoManager::LastPointGetVideoCheckTime = ToDateTime(answer.point_get_video_datetime);
    }
    // Set last, so a throw anywhere above cannot leave it reporting success for this answer.
    GameController::IsTimeCommunicationSuccess = true;
}

Engine::Task<void> LoadManager::MstLoad() {
    try {
        WebAPI::MstDataController mst(Url::WebAPI());
        const auto answer = co_await mst.GetGameMst();
        LoadDataConverter::ApplyMstList(answer);
        SaveData::SaveCupMstLocal(MstData::CupMsts);
        SaveData::SaveStageObjeMst(MstData::StageObjeMst);
        SaveData::SaveDecorationObjeMst(MstData::DecorationObjeMst);
        SaveData::SaveThrowPositionMstLocal(MstData::ThrowPositionMsts);
        SaveData::SaveBallMstLocal(MstData::BallMsts);
        SaveData::SaveMissionMstLocal(MstData::MissionMsts);
        // Written after the six tables are saved, because the fallback below trusts the copies
        // when it reads 1. The skill table is not among them, so the fallback leaves SkillMsts as
        // it stands.
        SaveData::SetMstLocalSaveFlag(1);
        EndPhase();
        co_return;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("通信エラー : Mstローカルで設定\n") + e.what());
    }
    if (SaveData::MstLocalSaveFlag() == 1) {
        SaveData::LoadMemoryPointObjeMst();
        SaveData::LoadDecorationObjeMst();
        SaveData::LoadCupMstLocal();
        SaveData::LoadThrowPositionMstLocal();
        SaveData::LoadBallMstLocal();
        SaveData::LoadMissionMstLocal();
        EndPhase();
    } else {
        // EndPhase is not called here, so the chain stays at this phase and Update shows the
        // dialog once LoadErrorTime has passed.
        communicationFailureDialogOpenFlag = true;
    }
}

Engine::Task<void> LoadManager::UserDataLoad() {
    const std::string generateId = SaveData::GenerateId();
    // The outstanding ad reward is claimed before the user data is requested, so the diamond count
    // read below can include it. PendingAdDiamondConfirmed runs after a successful answer; a
    // failure is logged and the load carries on.
    if (SaveData::AdDiamondRequestFlag() == 1) {
        try {
            co_await WebAPI::ShopController(Url::WebAPI())
                .AdDiamondGet(generateId, 2, DiamondShopManager::PendingAdDiamondKey());
            DiamondShopManager::PendingAdDiamondConfirmed();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("未付与のリワード課金通貨の通信失敗\n") + e.what());
        }
    }
    // Three sources follow: no account id means device data alone, a set CommunicationErrorSave
    // flag means device lists with server counters, and otherwise the server's data replaces
    // everything, with the device as fallback.
    if (generateId.empty()) {
        LoadOwnedListsFromDevice();
        Engine::Log::Debug("generate_id 空 : セーブデータをローカルからロード");
    } else if (SaveData::CommunicationErrorSave() == 1) {
        // The device's lists and points are newer than the server's. Diamonds and tickets never are (only the
        // server's answers change them), so they still come from the server, and a moved account is still told.
        LoadOwnedListsFromDevice();
        try {
            const auto answer = co_await WebAPI::UserController(Url::WebAPI()).GetUserData(generateId);
            LoadDataConverter::ApplyServerCounters(answer);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("通信エラー : セーブデータをローカルからロード\n") + e.what());
            if (TransferManager::IsMovedAway(e)) TransferManager::MovedAway = true;
        }
    } else {
        bool failed = false;
        try {
            const auto answer = co_await WebAPI::UserController(Url::WebAPI()).GetUserData(generateId);
            LoadDataConverter::ApplyUserData(answer);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("通信エラー : セーブデータをローカルからロード\n") + e.what());
            if (TransferManager::IsMovedAway(e)) TransferManager::MovedAway = true;
            failed = true;
        }
        // The device loaders append, so this relies on ApplyUserData leaving the lists alone when
        // a record fails to convert. Appending to lists already filled from the server would give
        // duplicates.
        if (failed) LoadOwnedListsFromDevice();
    }
    // Works for all three branches: after a successful ApplyUserData the store holds the server's
    // value, otherwise the device's own.
    Wallet::MemoryPoint = SaveData::UserMemoryPoint();
    // A store that was lost (the account came back from the account-id file) or an account taken over from another
    // device has no seen flags for what the player already did: they come from the account's progress instead.
    TutorialManager::MarkSeenFromProgress();
    // Reached after request failures too, so unlike the master tables, missing user data does not
    // hold up the start.
    EndPhase();
}

Engine::Task<void> LoadManager::TicketLoad() {
    // Emptied first, so without an account id the table ends up empty instead of keeping rows from
    // an earlier load.
    MstData::TimeTicketMsts = {};
    const std::string generateId = SaveData::GenerateId();
    if (!generateId.empty()) {
        std::vector<TicketMst> tickets;
        try {
            const auto answer = co_await WebAPI::ShopController(Url::WebAPI()).GetTicketMst();
            if (!answer.ticketDataList) throw std::runtime_error("ticketDataList is nil");
            for (const auto& row : *answer.ticketDataList) {
                if (!row) throw std::runtime_error("a ticket row is nil");
                tickets.emplace_back(row->ticket_id, row->ticket_type, row->value, row->price);
            }
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
        MstData::TimeTicketMsts = std::move(tickets); // the rows read before a failure stay
    }
    // Set whether or not the tickets arrived; a ticket failure is logged and does not keep the
    // player out of the game.
    allDataLoaded = true;
    EndPhase();
}

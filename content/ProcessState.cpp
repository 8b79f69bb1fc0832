#include "content/ProcessState.h"

#include "boot/LoadTargets.h"
#include "boot/MainManager.h"
#include "boot/SceneLoaderThread.h"
#include "boot/TransferManager.h"
#include "data/AccountIdFile.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/platform/ProcessState.h"
#include "net/Url.h"
#include "play/Ball.h"
#include "play/CameraMove.h"
#include "play/CupParamChange.h"
#include "play/GameController.h"
#include "play/PlayTally.h"
#include "presentation/AppLinks.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "presentation/MarketInduction.h"
#include "presentation/RateDialog.h"
#include "presentation/SoundManager.h"
#include "presentation/StoreRecoveryNotice.h"
#include "progression/PointGetVideoManager.h"
#include "progression/StageSelectManager.h"
#include "progression/TimeToString.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdProvider.h"
#include "services/ads/AdvertisingSdk.h"
#include "services/analytics/AnalyticsSdk.h"
#include "services/analytics/GoogleAnalytics.h"
#include "services/analytics/InstallReferrerReceiver.h"
#include "state/GameClock.h"
#include "state/Wallet.h"

namespace Content {
namespace {

struct Owner {
    const char* name;
    Engine::StateReset reset;
};

// Lower layers first, so an owner's reset may rely on the ones below it. A value written here is the one its
// declaration starts with.
//
// Kept on purpose, not reset:
// - handles to scene objects (CommunicationFailureDialog's, FontManager's, SoundManager's, ModelInfomation's,
//   GoogleAnalyticsThread's, HouseAdSession's current one): generation-checked, they answer null once the scenes
//   are shut down;
// - wiring installed once per process: the wire-record decoders (Startup, RecordSerializer), the house advert's
//   screen builder (RegisterScenes), the HTTP transports and their threads;
// - caches that never change once made: the synthesized sounds (SoundPool), Localization's table (its language is
//   reset with Language) and the image it swaps;
// - SaveData's device-ahead mark: only compared with a mark taken in the same process, never with its start;
// - the device store: a new process finds it as the last one left it.
const Owner Owners[] = {
    // data/
    {"MstData", &MstData::ResetToBuiltIn},
    {"UserData", &UserData::ResetToStart},
    {"AccountIdFile", [] { AccountIdFile::RestoredAtStart = AccountIdFile::FoundAtStart = false; }},
    // net/
    {"Url", &Url::ResetInstance},
    // services/
    {"AnalyticsSdk", &AnalyticsSdk::ResetForTests},
    {"GoogleAnalytics", &Lumo::GoogleAnalytics::ResetInstance},
    {"InstallReferrerReceiver",
     [] {
         Lumo4::InstallReferrer::InstallReferrerReceiver::SetPlugin(nullptr);
         Lumo4::InstallReferrer::InstallReferrerReceiver::SetDesktopReferrer({});
     }},
    {"AdvertisingSdk", &AdvertisingSdk::ResetForTests},
    {"AdProvider", [] { Ad::AdProvider::SetCurrent(nullptr); }},
    {"AdManager", [] { Lumo4::Ad::AdManager::SetCurrent(nullptr); }},
    // state/
    {"Wallet", &Wallet::Reset},
    {"GameClock", &GameClock::Reset},
    // presentation/
    {"Language",
     [] {
         Language::NowLanguage = Language::LANGUAGE::Japanese;
         Language::SystemLanguageString.clear();
         Localization::Initialize(Language::LanguageName(Language::LANGUAGE::Japanese));
     }},
    {"AppLinks", &AppLinks::ResetForTests},
    {"SoundManager", [] { SoundManager::NowBgmName.clear(); }},
    {"RateDialog",
     [] {
         RateDialog::TitleString.clear();
         RateDialog::MessageString.clear();
         RateDialog::RateButtonString.clear();
     }},
    {"MarketInduction", [] { MarketInduction::ShowFlg = false; }},
    {"StoreRecoveryNotice", [] { StoreRecoveryNotice::Shown = false; }},
    // play/
    {"GameController", &GameController::ResetCounters}, // the counters, the instance and the save gate
    {"PlayTally", &PlayTally::Reset},
    {"Ball", [] { Ball::ApplyBallLook = nullptr; }},
    {"CameraMove", [] { CameraMove::CameraRotateFlag = false; }},
    {"CupParamChange", [] { CupParamChange::IsEditing = false; }},
    // progression/
    {"PointGetVideoManager", [] { PointGetVideoManager::LastPointGetVideoCheckTime = {}; }},
    {"StageSelectManager", [] { StageSelectManager::StageId = 1; }},
    {"TimeToString", [] { TimeToString::SetTextSource({}); }},
    // boot/
    {"LoadTargets", &LoadTargets::ResetToBuiltIn}, // with the skills' last uses and the diamond shop's values
    {"TransferManager", [] { TransferManager::MovedAway = false; }},
    {"MainManager", [] { MainManager::Instance = nullptr; }},
    {"SceneLoaderThread", [] { SceneLoaderThread::EndAction = nullptr; }},
};

} // namespace

void RegisterProcessState() {
    for (const Owner& owner : Owners) Engine::ProcessState::Register(owner.name, owner.reset);
}

void ResetProcessState() {
    RegisterProcessState();
    Engine::ResetProcessState();
}

} // namespace Content

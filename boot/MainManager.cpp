/*
 * Boots the process and then stays as its clock, resume login and loading overlay. Start claims
 * the single instance, connects clock and overlay, and launches Boot, which settles the account
 * id, starts analytics and the referrer report without waiting for them, waits for the ad load and
 * requests the Load scene. Failures of registration and ad loading are logged and do not stop that
 * sequence. TimeSet stores a server time beside the device uptime, and NowTime builds on that
 * pair. OnDestroy withdraws what Start connected.
 */
#include "boot/MainManager.h"

#include <vector>

#include "boot/SceneChange.h"
#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/RequiredFields.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "net/Url.h"
#include "net/controllers/UserController.h"
#include "presentation/Language.h"
#include "services/ads/AdvertisingSdk.h"
#include "services/analytics/AnalyticsSdk.h"
#include "services/analytics/ContinuousMeasurement.h"
#include "services/analytics/InstallReferrerManager.h"
#include "state/LoadingState.h"

namespace {

// Built-in rules handed to the ad manager. The second is a copy of the first, so the two differ in
// spot and percent alone: spot 1 has 50, spot 2 has 100.
std::vector<Lumo4::Ad::Mpo::AdInfoMpo> DefaultAdRules() {
    Lumo4::Ad::Mpo::AdInfoMpo first;
    first.ver = 1;
    first.app_ver = "0.0.1";
    first.spot = 1;
    first.type = 1;
    first.percent = 50;
    Lumo4::Ad::Mpo::AdInfoMpo second = first;
    second.spot = 2;
    second.percent = 100;
    return {first, second};
}

} // namespace

// With TimeSet called at 12:00:00 and uptime 100 s, a call at uptime 160 s gives 12:01:00. It does
// not use elapsedTime, which is as old as the last Update.
Engine::DateTime MainManager::NowTime() const { return getTimeCheck + (Engine::Clock::Uptime() - timeSetUptime_); }

void MainManager::TimeSet(Engine::DateTime nowTime) {
    getTimeCheck = nowTime;
    elapsedTime = 0;
    // Must be taken together with getTimeCheck: NowTime adds the uptime passed since this reading
    // to that time.
    timeSetUptime_ = Engine::Clock::Uptime();
}

void MainManager::Start() {
    if (Instance && Instance != this) {
        // A second boot scene in one process: the first manager keeps the clock and the account.
        Engine::GameObject::Destroy(GetGameObject());
        return;
    }
    // An unwired overlay field ends Start before Instance is set, so neither the clock, the
    // overlay nor the boot is started.
    if (!ENGINE_REQUIRE_FIELDS(loadingObjectParent, loadingImage)) return;
    Instance = this;
    GameClock::SetSource(this);
    LoadingState::Subscribe([](bool active, float timeOut) { Loading(active, timeOut); });
    // The whole tree is made persistent from its root, so the parents above this object survive
    // the scene change with it.
    Engine::GameObject* root = GetGameObject();
    while (root->GetParent()) root = root->GetParent();
    Engine::GameObject::DontDestroyOnLoad(root);
    TimeSet(Engine::Clock::UtcNow());
    // Boot ends by replacing the scene it was started from, so its task must belong to a scope
    // that outlives that scene.
    Engine::TaskScope::Use scope(Engine::SceneManager::Persistent().Tasks());
    boot_ = Boot();
    boot_.Forget();
}

Engine::Task<void> MainManager::Boot() {
    Language::SetLanguage();
    const Engine::Application& app = Engine::Application::Instance();
    const std::string url = Url::WebAPI();
    std::string generateId = SaveData::GenerateId();
    if (generateId.empty()) {
        try {
            WebAPI::UserController user(url);
            auto answer = co_await user.Register(std::string(app.SystemLanguageName()), std::nullopt, app.Version(),
                                                 app.OperatingSystem(), app.DeviceModel());
            if (!answer.generate_id || answer.generate_id->empty())
                throw std::runtime_error("Register answered without a generate_id");
            generateId = *answer.generate_id;
            SaveData::SetGenerateId(generateId);
            // Written out at once: a registered id lost before reaching the disk would make the
            // next start register a second account.
            SaveData::Flush();
            InitializeFirebase(generateId).Forget();
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what());
        }
    } else {
        InitializeFirebase(generateId).Forget();
    }

    GetInstallReferrer(url, generateId).Forget();

    Engine::Handle<MainManager> self(this);
    // The callback holds a handle because the manager may be gone when it runs. It just raises a
    // flag, which the next Update logs and lowers.
    AdvertisingSdk::Initialize([self] {
        if (MainManager* m = self.Get()) m->adInitialized = true;
    });

    adManager = std::make_unique<Lumo4::Ad::AdManager>(url, DefaultAdRules(), "TosswayAd");
    Lumo4::Ad::AdManager::SetCurrent(adManager.get());
    try {
        co_await adManager->LoadAd();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("広告の読み込み失敗\n") + e.what());
    }

    ContinuousMeasurement(8, 24, "Login_8_24").Measure();
    AnalyticsSdk::LogEvent("test_login");
    // Reached after a failed registration or ad load too, so the game moves on to Load in either
    // case.
    bootFinished_ = true;
    SceneChange::FadeInOut(SceneName::Load);
}

// Checks the dependencies, tries one repair if they are not available, and checks again. If they
// are still missing, analytics stays off and the rest of the boot is unaffected.
Engine::Task<void> MainManager::InitializeFirebase(std::string userId) {
    AnalyticsSdk::DependencyStatus status = co_await AnalyticsSdk::CheckDependenciesAsync();
    if (status != AnalyticsSdk::DependencyStatus::Available) {
        co_await AnalyticsSdk::FixDependenciesAsync();
        status = co_await AnalyticsSdk::CheckDependenciesAsync();
    }
    if (status != AnalyticsSdk::DependencyStatus::Available) {
        Engine::Log::Error("Could not resolve all analytics dependencies: " + std::to_string(static_cast<int>(status)));
        co_return;
    }
    AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
    AnalyticsSdk::SetUserProperty("sign_up_method", "Google");
    AnalyticsSdk::SetUserId(userId);
    AnalyticsSdk::LogEvent("login");
    Engine::Log::Debug("analytics started");
}

Engine::Task<void> MainManager::GetInstallReferrer(std::string url, std::string generateId) {
    if (Engine::KeyValueStore::Instance().GetInt(IsGetInstallReferrerKey, 0) == 1) co_return;
    Lumo4::InstallReferrer::InstallReferrerManager manager(url);
    auto data = co_await manager.GetInstallReferrer(3.0f);
    if (data.referrer && !data.referrer->empty()) {
        co_await manager.InsertInstallReferrer(generateId, *data.referrer, data.click_datetime,
                                               data.install_begin_datetime);
    }
    // Also reached when the referrer came back empty, so that device is not asked again. An
    // exception leaves the task before this line, and the next boot tries once more.
    Engine::KeyValueStore::Instance().SetInt(IsGetInstallReferrerKey, 1);
    SaveData::Flush();
}

void MainManager::Update() {
    SaveTimeCheck += Engine::Time::DeltaTime();
    elapsedTime = static_cast<float>((Engine::Clock::Uptime() - timeSetUptime_).TotalSeconds());
    if (adInitialized) {
        adInitialized = false;
        Engine::Log::Debug("広告初期化成功");
    }
}

void MainManager::OnApplicationPause(bool paused) {
    if (paused) return;
    const std::string generateId = SaveData::GenerateId();
    // Without a stored account id there is nobody to log in.
    if (generateId.empty()) return;
    Engine::TaskScope::Use scope(Engine::SceneManager::Persistent().Tasks());
    WebAPI::UserController(Url::WebAPI()).Login(generateId, Engine::Application::Instance().Version()).Forget();
}

void MainManager::OnDestroy() {
    // A duplicate destroyed by Start has no ad manager, so it cannot unset the first one's, and
    // the next check makes it leave the clock and overlay alone.
    if (Lumo4::Ad::AdManager::Current() == adManager.get()) Lumo4::Ad::AdManager::SetCurrent(nullptr);
    if (Instance != this) return;
    Instance = nullptr;
    GameClock::ClearSource(this);
    LoadingState::Subscribe({});
}

void MainManager::Loading(bool active, float timeOut) {
    MainManager* m = Instance;
    if (!m) {
        Engine::Log::Error("MainManagerのInstanceが空");
        return;
    }
    // The earlier routine must stop, or its timeout would hide the new overlay. With two calls of
    // 10 s made 8 s apart, the first would hide everything at 10.5 s instead of 18.5 s.
    if (m->lodaingRoutine) {
        m->StopCoroutine(m->lodaingRoutine);
        m->lodaingRoutine = {};
    }
    if (!active) {
        m->loadingObjectParent->SetActive(false);
        return;
    }
    m->lodaingRoutine = m->StartCoroutine(m->LoadingRoutine(timeOut));
}

// The parent shows at once, the image after OverlayImageDelay, and all is hidden timeOut seconds
// after that: for timeOut 10, at 0.5 s and 10.5 s. Real time is used, so a changed game time scale
// does not stretch it.
Engine::Routine MainManager::LoadingRoutine(float timeOut) {
    loadingImage->SetActive(false);
    loadingObjectParent->SetActive(true);
    co_await Engine::WaitForSecondsRealtime{OverlayImageDelay};
    // The handles are read again after each wait, since the objects may have been destroyed
    // meanwhile.
    if (Engine::GameObject* image = loadingImage.Get()) image->SetActive(true);
    co_await Engine::WaitForSecondsRealtime{timeOut};
    if (Engine::GameObject* parent = loadingObjectParent.Get()) parent->SetActive(false);
    // Cleared so that the next Loading call does not try to stop a routine that has already ended.
    lodaingRoutine = {};
}

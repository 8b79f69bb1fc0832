/*
 * Keeps one interstitial advert loaded in advance and shows it when due, otherwise letting the
 * caller go on at once. Initialize replaces the advert, wires its events and starts the load.
 * ShowInterstitial stores the close callback, which the closed or failed-to-show event runs before
 * Initialize prepares the next advert.
 */
#include "services/ads/AdInterstitial.h"

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "services/ads/AdManager.h"

std::string AdInterstitial::UnitId() const {
    return isTest ? Ad::AdProvider::Current().TestUnitId(Ad::AdFormat::Interstitial) : _appId.Id();
}

void AdInterstitial::Initialize() {
    const std::string unitId = UnitId();
    Engine::Log::Debug("adUnitId : " + unitId);
    DestroyInterstitial();
    ad_ = Ad::AdProvider::Current().Create(Ad::AdFormat::Interstitial, unitId);
    loadFailed_ = false;
    Ad::AdEvents& e = *ad_->Events();
    e.loaded = [] { Engine::Log::Debug("HandleAdLoaded event received"); };
    e.failedToLoad = [this](const std::string& message) {
        Engine::Log::Debug("HandleFailedToReceiveAd event received with message: " + message);
        loadFailed_ = true;
    };
    e.opening = [this] {
        if (auto start = adStartAction) start();
    };
    e.failedToShow = [this](const std::string& message) {
        Engine::Log::Debug("HandleFailedToReceiveAd event received with message: " + message);
        // Emptying the member before the call makes the callback run once per show. timeCheck is
        // left alone, so a failed show does not restart the wait.
        if (auto close = std::exchange(adCloseAction, nullptr)) close();
        Initialize();
    };
    e.closed = [this] {
        if (auto close = std::exchange(adCloseAction, nullptr)) {
            close();
            timeCheck = 0;
        }
        Initialize(); // destroys the advert whose event this is
    };
    e.leavingApplication = [] { Engine::Log::Debug("HandleAdLeavingApplication event received"); };
    ad_->Load();
}

// Unscaled time keeps the wait running while the game is slowed or paused.
void AdInterstitial::Update() { timeCheck += Engine::Time::UnscaledDeltaTime(); }

void AdInterstitial::ShowInterstitial(std::function<void()> close, std::function<void()>) {
    Lumo4::Ad::AdManager* manager = Lumo4::Ad::AdManager::Current();
    const int type = manager ? manager->GetAdType(spot) : -1;
    const float wait = static_cast<float>(SaverSaveData::AdInterstitialWaitSecond());
    // Without a manager the type is -1, so no advert is shown and close runs immediately.
    if (type != -1 && timeCheck >= wait) {
        if (ad_ && ad_->IsLoaded()) {
            adCloseAction = std::move(close);
            ++shown_;
            ad_->Show();
            return;
        }
        // Due but not loaded: the caller goes on without an advert, and a failed advert loads again.
        if (loadFailed_ || !ad_) Initialize();
    }
    if (close) close();
}

void AdInterstitial::DestroyInterstitial() {
    if (!ad_) return;
    ad_->Destroy();
    ad_.reset();
}

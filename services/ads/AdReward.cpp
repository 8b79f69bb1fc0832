/*
 * Runs one rewarded slot through its requests. RewardStart stores the callbacks and marks the
 * request pending; AdRewardUpdate shows the video once the advert is loaded; the events wired in
 * Initialize report the outcome and prepare the next advert. Initialize leaves the callbacks and
 * the pending mark alone, so a request can wait across a reload.
 */
#include "services/ads/AdReward.h"

#include <utility>

#include "engine/base/Log.h"
#include "services/ads/AdManager.h"

std::string AdReward::UnitId() const {
    return isTest ? Ad::AdProvider::Current().TestUnitId(Ad::AdFormat::Rewarded) : _appId.Id();
}

void AdReward::Initialize() {
    const std::string unitId = UnitId();
    Engine::Log::Debug("adUnitId : " + unitId);
    if (ad_) ad_->Destroy();
    ad_ = Ad::AdProvider::Current().Create(Ad::AdFormat::Rewarded, unitId);
    loadFailed_ = false;
    showing_ = false;
    Ad::AdEvents& e = *ad_->Events();
    e.loaded = [] { Engine::Log::Debug("HandleRewardedAdLoaded event received"); };
    e.failedToLoad = [this](const std::string& message) {
        Engine::Log::Debug("HandleRewardedAdFailedToLoad event received with message: " + message);
        loadFailed_ = true;
        // A load that fails with no request pending is just remembered; RewardStart then loads
        // again.
        if (showStart) Fail();
    };
    e.opening = [] { Engine::Log::Debug("HandleRewardedAdOpening event received"); };
    e.failedToShow = [this](const std::string& message) {
        Engine::Log::Debug("HandleRewardedAdFailedToShow event received with message: " + message);
        // The start action ran: its close pairs it, then the caller learns there was no video.
        if (std::exchange(showing_, false)) {
            ++outcomes_.closes;
            if (auto close = adCloseAction) close();
        }
        Fail();
        // Runs after the failure callback: a request made inside that callback stays pending and
        // is served by this new advert.
        Initialize();
    };
    e.userEarnedReward = [this] {
        ++outcomes_.rewards;
        // Calls a copy, so the callback may replace the member while it runs.
        if (auto reward = adRewardAction) reward();
    };
    e.closed = [this] {
        Engine::Log::Debug("Ad Closed");
        showing_ = false;
        // The request is over, so a later load failure must not run its failure callback. Cleared
        // before close runs, because close may store a new request.
        adFailureAction = nullptr;
        ++outcomes_.closes;
        if (auto close = adCloseAction) close();
        Initialize(); // destroys the advert whose event this is: nothing of it is touched after this line
    };
    ad_->Load();
}

void AdReward::AdRewardUpdate() {
    if (showStart && ad_ && ad_->IsLoaded()) {
        // Cleared before showing, so the next frame does not show the same request twice.
        showStart = false;
        Show();
    }
}

void AdReward::Show() {
    if (auto start = adStartAction) start();
    // Marks that the start callback has run, so a failed show knows it owes a close.
    showing_ = true;
    if (ad_) ad_->Show();
}

void AdReward::RewardStart(std::function<void()> reward, std::function<void()> start, std::function<void()> close,
                           std::function<void()> failure) {
    Lumo4::Ad::AdManager* manager = Lumo4::Ad::AdManager::Current();
    const int type = manager ? manager->GetAdType(spot) : -1;
    // A refusal leaves the stored callbacks untouched, so a request already pending on this slot
    // goes on.
    if (type == -1) {
        Engine::Log::Error("広告を表示できませんでした : " + std::to_string(type));
        ++outcomes_.failures;
        if (failure) failure();
        return;
    }
    adRewardAction = std::move(reward);
    adStartAction = std::move(start);
    adCloseAction = std::move(close);
    adFailureAction = std::move(failure);
    showStart = true;
    Engine::Log::Debug("広告読み込み開始");
    // A slot whose last load failed would wait for ever: this request loads it again, once.
    if (loadFailed_ || !ad_) Initialize();
}

// The callback is taken out of the member before it runs, so it may call RewardStart without
// losing the new request's failure callback. The failure is counted even when no callback is set.
void AdReward::Fail() {
    showStart = false;
    ++outcomes_.failures;
    if (auto failure = adFailureAction) {
        adFailureAction = nullptr;
        failure();
    }
}

/*
 * Offers and pays the income for time spent away. IsGetCheck measures the absence from the stored
 * close time and Offer lays out the dialog; ServerCheck and Claim both run the server's time
 * through Bound, which can only shrink or close the offer. closeTime_, rate_ and counted_ keep
 * what the offer was built from, so narrowing works from the same start and rate. A claim that
 * goes through pays getLeaveAlonePoint and replaces the stored close time, which ends that
 * absence.
 */
#include "progression/LeaveAloneManager.h"
#include "play/PlayTally.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/IdempotencyKey.h"
#include "net/Url.h"
#include "net/WebRequest.h"
#include "net/controllers/UserController.h"
#include "play/GameController.h"
#include "presentation/DoubleExtensions.h"
#include "progression/TimeToString.h"
#include "state/GameClock.h"
#include "state/LoadingState.h"
#include "state/Wallet.h"

namespace {

void SetText(Engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

void LeaveAloneManager::LeaveAloneSet(int objectCount, int payObjectCount) {
    leaveAloneMaxTime = MaxTime(objectCount, payObjectCount, defaultTime);
    SetText(helpMaxTimeText.Get(), TimeToString::GetMinutesOnlyString(leaveAloneMaxTime));
    SetText(helpNormalObjectCountText.Get(), std::to_string(objectCount));
    SetText(helpPayObjectCountText.Get(), std::to_string(payObjectCount));
    SetText(helpNormalAllTimeText.Get(), TimeToString::GetMinutesOnlyString(objectCount * 300));
    SetText(helpPayAllTimeText.Get(), TimeToString::GetMinutesOnlyString(payObjectCount * 600));
}

int LeaveAloneManager::MaxTime(int objectCount, int payObjectCount, int defaultTime) {
    // With 4 objects, 2 decorations and the default 7200: 1200 + 1200 + 7200 = 9600 seconds, or
    // 160 minutes.
    return objectCount * 300 + payObjectCount * 600 + defaultTime;
}

void LeaveAloneManager::IsGetCheck(Engine::DateTime nowTime) {
    if (claiming_) return; // the running claim decides this absence
    const std::string stored = SaveData::ApplicationCloseTime();
    if (stored.empty()) return;
    const std::optional<Engine::DateTime> closed = Engine::DateTime::TryParse(stored);
    // A default date is turned away like a missing one; measured from it, the absence would be
    // enormous and pay the full cap.
    if (!closed || *closed == Engine::DateTime{}) return;
    closeTime_ = *closed;
    // Fixed now, so income gained while the offer is open does not raise it when Bound lays it out
    // again.
    rate_ = Wallet::SecondGamePoint;
    Offer((nowTime - *closed).TotalSeconds());
}

int LeaveAloneManager::CountedSeconds(double absence, int maxTime) {
    if (!(absence >= MinAbsence)) return 0;
    // Compared as a double before the cast, so a huge absence never overflows the int: 125.7
    // counts as 125, and 20000 against a cap of 7200 as 7200.
    return absence >= maxTime ? maxTime : static_cast<int>(absence);
}

bool LeaveAloneManager::Offer(double absence) {
    // Below a minute, a clock set back (negative) and an unreadable span all offer nothing.
    if (!(absence >= MinAbsence)) return false;
    counted_ = CountedSeconds(absence, leaveAloneMaxTime);
    SetText(rewardTimeText.Get(), TimeToString::GetMinutesOnlyString(counted_));
    getLeaveAlonePoint = static_cast<double>(counted_) * rate_;
    SetText(rewardPointText.Get(), DoubleExtensions::ToReadableString(getLeaveAlonePoint));
    SetText(rewardMaxTimeText.Get(), TimeToString::GetMinutesOnlyString(leaveAloneMaxTime));
    SetText(rewardScaleText.Get(), TimeToString::GetMinutesOnlyString(leaveAloneMaxTime));
    if (rewardTimeImage && leaveAloneMaxTime > 0)
        rewardTimeImage->SetFillAmount(static_cast<float>(absence) / static_cast<float>(leaveAloneMaxTime));
    offerOpen_ = true;
    if (leaveAloneDialog) leaveAloneDialog->SetActive(true);
    return true;
}

void LeaveAloneManager::Bound(Engine::DateTime serverNow) {
    if (!offerOpen_) return;
    const double serverAbsence = (serverNow - closeTime_).TotalSeconds();
    // A server absence longer than the counted one changes nothing. With 3600 counted, 5000 keeps
    // the offer and 1800 lays it out again at half the points.
    if (serverAbsence >= counted_) return;
    Engine::Log::Debug("放置時間をサーバー時刻で制限: " + std::to_string(counted_) + " -> " +
                       std::to_string(static_cast<long long>(std::max(0.0, serverAbsence))));
    // Offer leaves its old state untouched when it refuses, so the open flag, the sum and the
    // dialog are cleared here.
    if (!Offer(serverAbsence)) {
        offerOpen_ = false;
        counted_ = 0;
        getLeaveAlonePoint = 0;
        if (leaveAloneDialog) leaveAloneDialog->SetActive(false);
    }
}

Engine::Task<void> LeaveAloneManager::ServerCheck() {
    Engine::Handle<LeaveAloneManager> self(this);
    try {
        const auto answer = co_await WebAPI::UserController(Url::WebAPI()).GetUserTimeData(SaveData::GenerateId());
        const Engine::DateTime serverNow = Engine::DateTime::FromTicks(answer.now_datetime.ToTicks());
        // The clock is synced even when this component went away during the request. An offer
        // being claimed is left to Claim, which bounds it itself.
        GameClock::SyncClock(serverNow);
        if (LeaveAloneManager* m = self.Get(); m && !m->claiming_) m->Bound(serverNow);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("時間の取得失敗\n") + e.what());
    }
}

void LeaveAloneManager::LeaveAloneGetPoint() {
    if (!offerOpen_ || claiming_) return;
    Claim().Forget();
}

Engine::Task<void> LeaveAloneManager::Claim() {
    if (!offerOpen_ || claiming_) co_return;
    // Set before the first co_await, so that a second tap or a ServerCheck answer in the meantime
    // finds the claim running.
    claiming_ = true;
    LoadingState::Loading(true, 30);
    Engine::Handle<LeaveAloneManager> self(this);
    std::optional<TosswayWebAPI::ServerShared::User::UserTimeDataMpo> answer;
    std::string failure;
    bool unanswered = false;
    try {
        answer = co_await WebAPI::UserController(Url::WebAPI())
                     .UpdateUserTimeData(SaveData::GenerateId(), 0, Lumo4::Network::IdempotencyKey::Kept(claimKey_));
    } catch (const Lumo4::Network::WebRequestException& e) {
        failure = e.what();
        unanswered = e.Unanswered();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Switched off before the handle test, or the overlay would outlive a destroyed component.
    LoadingState::Loading(false, 0);
    LeaveAloneManager* m = self.Get();
    if (!m) co_return;
    m->claiming_ = false;
    if (!answer && unanswered) {
        // Game points are the device's: without the server the offer, already bounded by the device's measured
        // absence and the cap, is paid here, and the device's time becomes the close time (sent with the next
        // stop), so the same absence is not offered again.
        Engine::Log::Error("放置報酬: サーバーに繋がらないため端末で支払い\n" + failure);
        m->claimKey_.clear();
        Wallet::AddGamePoint(m->getLeaveAlonePoint);
        m->offerOpen_ = false;
        if (m->leaveAloneDialog) m->leaveAloneDialog->SetActive(false);
        SaveData::SetApplicationCloseTime(GameClock::NowTime().ToString());
        SaveData::SetIsApplicationCloseSend(0);
        co_return;
    }
    // The offer stays open and claimKey_ is not cleared, so the next tap can repeat the claim with
    // the same key.
    if (!answer) {
        Engine::Log::Error("放置報酬の受け取り失敗\n" + failure);
        if (GameController* c = GameController::instance)
            if (c->failureDialog) c->failureDialog->SetActive(true);
        co_return;
    }
    m->claimKey_.clear();
    const Engine::DateTime serverNow = Engine::DateTime::FromTicks(answer->now_datetime.ToTicks());
    GameClock::SyncClock(serverNow);
    m->Bound(serverNow); // a device clock that ran ahead of the server's is not paid for
    // Bound may have closed the offer just now, when the server counts under a minute; the claim
    // then pays 0 but still ends the absence.
    const double pay = m->offerOpen_ ? m->getLeaveAlonePoint : 0;
    m->getLeaveAlonePoint = pay;
    Wallet::AddGamePoint(pay);
    PlayTally::Claim("idleEarnings");
    m->offerOpen_ = false;
    if (m->leaveAloneDialog) m->leaveAloneDialog->SetActive(false);
    // The next IsGetCheck measures from this stamp; without it the paid absence would be offered
    // again.
    SaveData::SetApplicationCloseTime(Engine::DateTime::FromTicks(answer->game_out_datetime.ToTicks()).ToString());
    SaveData::SetIsApplicationCloseSend(1);
}

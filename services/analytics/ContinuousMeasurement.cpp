/*
 * Decides on each Measure call whether the present moment falls in the event's time window, and
 * logs the event at most once. The first call stores the starting time, later calls measure from
 * it, and a stored flag ends the work after logging. Delete removes both keys, so the next Measure
 * starts afresh.
 */
#include "services/analytics/ContinuousMeasurement.h"

#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/storage/KeyValueStore.h"
#include "services/analytics/AnalyticsSdk.h"

namespace {
Engine::KeyValueStore& Store() { return Engine::KeyValueStore::Instance(); }
} // namespace

// Hours become seconds here: next 24 and period 24 give a window from 86400 to 172800 seconds
// after the first start. SaveKey falls back on EventName, which works because EventName is
// declared, and so initialised, before it.
ContinuousMeasurement::ContinuousMeasurement(int next, int period, std::string eventName,
                                             std::optional<std::string> saveKey)
    : Next(next * 3600.0), Period(period * 3600.0), EventName(std::move(eventName)),
      SaveKey(saveKey && !saveKey->empty() ? *saveKey : EventName) {}

void ContinuousMeasurement::Measure() {
    if (IsFinish()) return;
    if (!Store().HasKey(SaveKey + FirstTimeSaveKey)) SetFirstTime(Engine::Clock::Now());
    const Engine::DateTime start = FirstTime().AddSeconds(Next);
    const Engine::DateTime end = start.AddSeconds(Period);
    const Engine::DateTime now = Engine::Clock::Now();
    // Both ends are inclusive. A call before or after the window logs nothing and leaves the
    // finish flag unset.
    if (start <= now && now <= end) {
        AnalyticsSdk::LogEvent(EventName);
        Engine::Log::Debug("continuous measurement logged: " + EventName);
        SetIsFinish(true);
    }
}

void ContinuousMeasurement::Delete() {
    Store().DeleteKey(SaveKey + FirstTimeSaveKey);
    Store().DeleteKey(SaveKey + IsFinishSaveKey);
}

Engine::DateTime ContinuousMeasurement::FirstTime() const {
    return Engine::DateTime::TryParse(Store().GetString(SaveKey + FirstTimeSaveKey))
        .value_or(Engine::DateTime::MinValue());
}

void ContinuousMeasurement::SetFirstTime(Engine::DateTime value) {
    Store().SetString(SaveKey + FirstTimeSaveKey, value.ToString());
}

bool ContinuousMeasurement::IsFinish() const { return Store().GetInt(SaveKey + IsFinishSaveKey, 0) == 1; }
void ContinuousMeasurement::SetIsFinish(bool value) { Store().SetInt(SaveKey + IsFinishSaveKey, value ? 1 : 0); }

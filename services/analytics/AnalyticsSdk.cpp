/*
 * Keeps a record of the analytics calls in one process-wide State, and passes events on to
 * Lumo::GoogleAnalytics as well. The dependency checks return tasks that are already complete, so
 * awaiting them needs no outside work.
 */
#include "services/analytics/AnalyticsSdk.h"

#include "services/analytics/GoogleAnalytics.h"

namespace {
struct State {
    std::vector<std::string> recorded;
    bool collection = false;
    bool hasUserId = false;
};
State& S() {
    static State s;
    return s;
}
} // namespace

Engine::Task<AnalyticsSdk::DependencyStatus> AnalyticsSdk::CheckDependenciesAsync() {
    return Engine::FromResult(DependencyStatus::Available);
}
Engine::Task<AnalyticsSdk::DependencyStatus> AnalyticsSdk::FixDependenciesAsync() {
    return Engine::FromResult(DependencyStatus::Available);
}
void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    S().collection = enabled;
    S().recorded.push_back(enabled ? "collection on" : "collection off");
}
void AnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
    S().recorded.push_back("property:" + std::string(name) + "=" + std::string(value));
}
void AnalyticsSdk::SetUserId(std::string_view userId) {
    // An empty id counts as no user. Only this flag and a fixed text are kept, so the id can't be
    // read back from the record.
    S().hasUserId = !userId.empty();
    S().recorded.push_back("userId set");
}
void AnalyticsSdk::LogEvent(std::string_view name) {
    S().recorded.push_back("event:" + std::string(name));
    Lumo::GoogleAnalytics::LogEvent(name, "");
}
const std::vector<std::string>& AnalyticsSdk::Recorded() { return S().recorded; }
bool AnalyticsSdk::CollectionEnabled() { return S().collection; }
bool AnalyticsSdk::HasUserId() { return S().hasUserId; }
// Assigns over the same object, so a reference obtained earlier from Recorded() stays valid and
// now shows an empty list.
void AnalyticsSdk::ResetForTests() { S() = State{}; }

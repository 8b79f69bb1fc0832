#pragma once
// The analytics SDK's entry points used at start-up. This build links no analytics SDK: dependencies always
// report available and the calls record what they were given (readable by tests). Events leave the device as
// event hits to our own collector (Lumo::GoogleAnalytics, description empty); the user id (the account's
// secret id) and the user properties never do.
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Task.h"

class AnalyticsSdk {
public:
    enum class DependencyStatus { Available, UnavailableOther };

    static Engine::Task<DependencyStatus> CheckDependenciesAsync();
    static Engine::Task<DependencyStatus> FixDependenciesAsync();
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetUserProperty(std::string_view name, std::string_view value);
    static void SetUserId(std::string_view userId);
    static void LogEvent(std::string_view name);

    // What the calls recorded, in order ("event:login", "userId set", ...). The user id itself is not kept.
    static const std::vector<std::string>& Recorded();
    static bool CollectionEnabled();
    static bool HasUserId();
    static void ResetForTests();
};

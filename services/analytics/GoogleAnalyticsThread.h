#pragma once
// Runs the analytics hits: a component on the persistent object "___GoogleAnalyticsThread", made on first use
// and kept across scene changes. Each hit is a routine that starts the GET, waits frame by frame until it is
// done, and logs the outcome (debug on success, error with the error text on failure). No retry, no queue.
#include <string>

#include "engine/core/Component.h"
#include "services/analytics/GoogleAnalytics.h"

namespace Lumo {

class GoogleAnalyticsThread final : public Engine::Component {
public:
    static constexpr const char* ObjectName = "___GoogleAnalyticsThread";

    static GoogleAnalyticsThread& GetOrCreate();

    void Send(const std::string& url, GoogleAnalytics::HitType type, std::string name, std::string description);
    std::size_t InFlight() const { return inFlight_; }

private:
    std::size_t inFlight_ = 0;
};

} // namespace Lumo

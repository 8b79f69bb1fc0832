#pragma once

#include <functional>
#include <string_view>

#include "server/api/ServerContext.h"

namespace TosswayServer {

// The measurement endpoint of the analytics hits (GET /collect?v=1&...). A hit that carries every parameter of
// its kind, each within its size, is stored as sent with its arrival time and answered 200 with an empty body;
// any other is refused with 400 and stored nowhere.
class AnalyticsCollector {
public:
    static constexpr const char* kPath = "/collect";
    // The most one hit may store: the game's longest hit (an event with its labels) is well under it.
    static constexpr std::size_t kMaxHitBytes = 2048; // a longer one answers 413
    static constexpr std::size_t kMaxValueBytes = 256; // each parameter, decoded

    // The function: the raw query in, status and body out. keep stores the accepted hit and answers false when
    // it cannot (a full queue: 503, nothing kept).
    using Keep = std::function<bool(StoredAnalyticsHit hit)>;
    static Answer Collect(std::string_view query, const Keep& keep, TimePoint now);
    static void Routes(HttpListener& listener, ServerContext& context);
};

} // namespace TosswayServer

#pragma once

#include "server/api/ServerContext.h"

namespace TosswayServer {

// The measurement endpoint of the analytics hits (GET /collect?v=1&...); every accepted hit is stored.
class AnalyticsCollector {
public:
    static constexpr const char* kPath = "/collect";
    // The most one hit may store: the game's longest hit (an event with its labels) is well under it.
    static constexpr std::size_t kMaxHitBytes = 2048;
    static void Routes(HttpListener& listener, ServerContext& context);
};

} // namespace TosswayServer

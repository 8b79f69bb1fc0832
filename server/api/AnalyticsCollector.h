#pragma once

#include "server/api/ServerContext.h"

namespace TosswayServer {

// The measurement endpoint of the analytics hits (GET /collect?v=1&...); every accepted hit is stored.
class AnalyticsCollector {
public:
    static constexpr const char* kPath = "/collect";
    static void Routes(HttpListener& listener, ServerContext& context);
};

} // namespace TosswayServer

#pragma once

#include "server/api/ServerContext.h"

namespace TosswayServer {

// The functions of the server area "Mission".
class MissionService {
public:
    static void Routes(HttpListener& listener, ServerContext& context); // context outlives listener
};

} // namespace TosswayServer

#pragma once
// The operator tools' side of the admin address: one HTTP request to a running server's AdminServer.
#include <string>

namespace TosswayServer {

struct AdminReply {
    int status = 0;
    std::string body;
};

// method "GET" or "POST"; target "/report?name=economy". Throws std::runtime_error when the server cannot be
// reached or its answer does not arrive within timeoutSeconds.
AdminReply AdminRequest(const std::string& host, int port, const std::string& method, const std::string& target,
                        int timeoutSeconds = 600);

} // namespace TosswayServer

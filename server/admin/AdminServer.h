#pragma once
// The operator's side of a server process, on an address of its own (--admin-listen), never on the players' port:
//   GET  /metrics                           the metrics, Prometheus text format
//   GET  /report?name=NAME[&format=csv]     a report of the running server's store (analytics, economy, players);
//                                           on SQLite it reads an online copy, so its scans never hold the players' connection
//   GET  /find-player?number=NUMBER         the public facts of a player number's account, as JSON
//   POST /backup                            SQLite: a consistent copy of the database file, taken online
// The address is loopback unless the operator names another host; nothing here checks who asks, so it must not
// be reachable from outside the studio's own network.
#include <functional>
#include <memory>
#include <string>

#include "server/http/HttpListener.h"
#include "server/store/UserState.h"

namespace TosswayServer {

class Store;
class ServerMetrics;

class AdminServer {
public:
    struct Hooks {
        Store* store = nullptr;
        ServerMetrics* metrics = nullptr;
        std::function<std::size_t()> connections; // players' connections open now
        std::function<TimePoint()> now;           // the server's clock (the reports' "today")
        std::string databasePath;                 // SQLite: where backups are staged, beside the database
    };
    explicit AdminServer(Hooks hooks);
    ~AdminServer();
    AdminServer(const AdminServer&) = delete;
    AdminServer& operator=(const AdminServer&) = delete;

    int Start(const std::string& host, int port); // returns the bound port; throws std::runtime_error
    void Stop();
    int Port() const;

    // "HOST:PORT", ":PORT" or "PORT" (loopback); "[::1]:PORT" for IPv6. False when it is none of these.
    static bool ParseAddress(const std::string& text, std::string& host, int& port);

private:
    Hooks hooks_;
    std::unique_ptr<HttpListener> listener_;
};

} // namespace TosswayServer

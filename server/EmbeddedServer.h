#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/http/HttpListener.h"
#include "server/http/RateLimiter.h"

namespace TosswayServer {

class StaticSite;

class Store;
class MasterData;
class AccountRegistry;
class HouseAdInventory;
class AnalyticsHitWriter;
struct ServerContext;
class ServerLog;
class ServerMetrics;
class AdminServer;

// The game server in this process: SQLite store, master data, every function of the API and the
// analytics collector on one HTTP listener. The game embeds it on 127.0.0.1 with an ephemeral port;
// the standalone tossway-server runs the same object.
class EmbeddedServer {
public:
    struct Options {
        // A SQLite file (created, mode 0600, when missing), or a PostgreSQL connection URI ("postgres://..." or
        // "postgresql://...") for a database that several server processes share.
        std::string databasePath = ":memory:";
        int databaseConnections = 0; // PostgreSQL: connections of this process's pool; 0: PostgresStore's rule
        std::string masterPath;       // master.json; empty = server/master.json of the asset root
        std::string host = "127.0.0.1";
        int port = 0; // 0 picks a free port
        // The server's clock (UTC). Unset = the system clock. The headless game passes its virtual clock.
        std::function<std::chrono::system_clock::time_point()> clock;
        // Workers running handlers that may block (an account's turn, a commit, a load); 0 sizes them (DefaultWorkers).
        std::size_t threads = 0;
        // Event-loop threads (ioThreads; 0 sizes them: DefaultLoops), limits and deadlines (its 'threads' is the one
        // above).
        HttpListener::Options http = DefaultHttp();
        bool keepRequestLog = false; // record the path of every request for RequestLog()
        // SQLite synchronous=NORMAL instead of FULL: faster commits, but a power loss may drop the last acknowledged
        // ones. Off unless asked for.
        bool normalSync = false;
        // Where the server's log lines go, one whole line per call (see ServerLog): internal errors and store failures,
        // each repeated failure once per interval with its count. Nothing identifying an account.
        std::function<void(const std::string&)> errorLog;
        std::chrono::milliseconds repeatedFailureInterval{10000};
        // The operator's address (/metrics, live reports, online backup; see AdminServer): off unless a port is
        // given (0 picks a free one), never the players' port.
        std::string adminHost = "127.0.0.1";
        int adminPort = -1;
        // Token buckets per client address for registration and the analytics collector (429 past them); the game's
        // own server, one player on loopback, turns them off. On PostgreSQL the buckets are kept in the database,
        // shared by every process.
        bool rateLimits = true;
        RateLimiter::Limits registrationLimits{60, 1, 100000};
        RateLimiter::Limits analyticsHitLimits{200, 20, 100000};
        // Transfer code redemptions, per address and per player number: a few at once, one more a minute.
        RateLimiter::Limits transferLimits{10, 1.0 / 60, 100000};
        std::size_t accountsInMemory = 50000; // the registry drops the least recently used accounts past it
        std::string siteDir; // not empty: the web build's site folder, served at "/" (StaticSite)
    };

    // Loads the master data and opens the store; throws std::runtime_error with the reason.
    explicit EmbeddedServer(Options options);
    ~EmbeddedServer(); // stops
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    int Start(); // binds and serves on background threads; returns the port
    void Stop(); // idempotent; in-flight requests finish first
    void Drain(std::chrono::milliseconds grace); // as HttpListener::Drain, then Stop()
    int Port() const;
    int AdminPort() const; // the admin address's bound port; -1 when it is off
    std::string BaseUrl() const; // "http://127.0.0.1:PORT", without a trailing slash

    // The functions called so far, in the order they were answered: "User/Register", "UserProperty/...",
    // or "collect" for an analytics hit. Needs keepRequestLog.
    std::vector<std::string> RequestLog() const;
    void ClearRequestLog();

    TosswayServer::Store& Store(); // for tests and operator tools
    void FlushAnalyticsHits();     // returns once every collected hit is in the store (tests, tools)
    AccountRegistry& Accounts();   // for tests
    void SetDebugAccount(const std::string& generateId, bool debug); // operator tool: marks a debug account

    static std::string DefaultMasterPath();
    // The counts sized to the machine. Loops: a quarter of the cores, rounded up, 1 to 8; the reads and most writes
    // run on them. Workers on PostgreSQL: the pool's connections and 4 more (a worker holds a connection for its
    // transaction; more would only queue for one); on SQLite: 8 per core, at least 64 (a worker waits for the group
    // commit that holds its change, so they bound a group's size for the requests that need one).
    static std::size_t DefaultLoops();
    static std::size_t DefaultWorkers(bool postgres, int poolSize);
    static HttpListener::Options DefaultHttp() {
        HttpListener::Options o;
        o.ioThreads = 0;
        return o;
    }
    static bool IsPostgresUri(const std::string& database);

private:
    Options options_;
    std::unique_ptr<ServerLog> log_; // first in, last out: every part below may write to it
    std::unique_ptr<TosswayServer::Store> store_;
    std::unique_ptr<MasterData> master_;
    std::unique_ptr<HouseAdInventory> houseAds_; // house_ads.json beside the master file
    std::unique_ptr<AccountRegistry> accounts_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<AnalyticsHitWriter> hitWriter_; // before store_ in destruction: it writes to it
    std::unique_ptr<AddressLimiter> registrationLimiter_, hitLimiter_; // in the database when it is shared
    std::unique_ptr<AddressLimiter> transferAddressLimiter_, transferPlayerLimiter_;
    std::unique_ptr<StaticSite> site_;
    std::unique_ptr<HttpListener> listener_;
    std::unique_ptr<ServerMetrics> metrics_;
    std::unique_ptr<AdminServer> admin_;
    mutable std::mutex logMutex_;
    std::vector<std::string> requestLog_;
};

} // namespace TosswayServer

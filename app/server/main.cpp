// tossway-server: the game server on its own.
//   tossway-server --listen 127.0.0.1:PORT --db sqlite:PATH|postgres://USER@HOST:PORT/DB [--master FILE]
//   tossway-server ... --site DIR   (also serves the web build's site folder at /, same origin as the API)
//   tossway-server --db sqlite:PATH --find-player NUMBER   (the account's public facts as JSON, then exits)
// Port 0 picks a free port; the first line on standard output is "listening on HOST:PORT".
// --sync-normal commits with SQLite synchronous=NORMAL (faster; a power loss may drop the last acknowledged writes).

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <vector>

#include "server/EmbeddedServer.h"
#include "server/analytics/AnalyticsReport.h"
#include "server/api/PlayerNumber.h"
#include "server/store/SqliteStore.h"

int main(int argc, char** argv) {
    CLI::App app{"Tossway game server"};
    std::string listen = "127.0.0.1:0";
    std::string db;
    std::string master;
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0 picks a free port)");
    app.add_option("--db", db, "database: sqlite:PATH, or a PostgreSQL URI postgres://USER@HOST:PORT/DB")->required();
    int connections = 16;
    app.add_option("--db-connections", connections, "PostgreSQL: connections of this process's pool")
        ->check(CLI::Range(1, 1000));
    app.add_option("--master", master, "master data file (default: assets/server/master.json)");
    std::size_t workers = 128, loops = 4;
    app.add_option("--workers", workers, "threads running requests that may wait for a commit (default 128)");
    app.add_option("--loops", loops, "threads running the event loop (default 4)");
    std::vector<std::string> trustedProxies;
    app.add_option("--trusted-proxy", trustedProxies,
                   "address of a load balancer in front of the server (repeatable): its requests are counted "
                   "against the client its X-Forwarded-For names");
    bool syncNormal = false;
    app.add_flag("--sync-normal", syncNormal,
                 "commit with synchronous=NORMAL: faster, but a power loss may drop the last acknowledged writes");
    bool noRateLimits = false;
    app.add_flag("--no-rate-limits", noRateLimits,
                 "serve every client address without a rate limit (load tests, where all clients share one address)");
    std::string report;
    app.add_option("--report", report, "print a report of the database and end: analytics")
        ->check(CLI::IsMember({"analytics"}));
    std::string site;
    app.add_option("--site", site, "serve the web build's site folder at / from the same origin as the API");
    std::string findPlayer;
    app.add_option("--find-player", findPlayer, "print the public facts of the account with this player number");
    CLI11_PARSE(app, argc, argv);
    if (!findPlayer.empty()) {
        if (db.rfind("sqlite:", 0) != 0 || db.size() == 7) {
            std::cerr << "--db must be sqlite:PATH, got '" << db << "'\n";
            return 2;
        }
        return TosswayServer::PlayerNumber::FindPlayer(db.substr(7), findPlayer, std::cout, std::cerr);
    }

    const auto colon = listen.rfind(':');
    int port = -1;
    if (colon != std::string::npos) {
        try {
            port = std::stoi(listen.substr(colon + 1));
        } catch (const std::exception&) {
            port = -1;
        }
    }
    if (colon == std::string::npos || colon == 0 || port < 0 || port > 65535) {
        std::cerr << "--listen must be HOST:PORT, got '" << listen << "'\n";
        return 2;
    }
    const bool postgres = TosswayServer::EmbeddedServer::IsPostgresUri(db);
    if (!postgres && (db.rfind("sqlite:", 0) != 0 || db.size() == 7)) {
        std::cerr << "--db must be sqlite:PATH or postgres://USER@HOST:PORT/DB, got '" << db << "'\n";
        return 2;
    }

    if (report == "analytics") {
        if (::access(db.substr(7).c_str(), R_OK) != 0) {
            std::cerr << "tossway-server: no database at " << db.substr(7) << "\n";
            return 1;
        }
        try {
            TosswayServer::SqliteStore store(db.substr(7));
            std::cout << TosswayServer::AnalyticsReport(store);
        } catch (const std::exception& e) {
            std::cerr << "tossway-server: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    TosswayServer::EmbeddedServer::Options options;
    options.host = listen.substr(0, colon);
    options.port = port;
    options.databasePath = postgres ? db : db.substr(7);
    options.databaseConnections = connections;
    options.masterPath = master;
    options.normalSync = syncNormal;
    options.rateLimits = !noRateLimits;
    options.threads = std::max<std::size_t>(1, workers);
    options.http.ioThreads = std::max<std::size_t>(1, loops);
    options.http.trustedProxies = trustedProxies;
    options.siteDir = site;
    // Every connection is a descriptor: use all the process may have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    options.errorLog = [](const std::string& line) { std::cerr << "error: " << line << std::endl; };
    // Blocked before any thread starts, so every thread inherits the mask and only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        TosswayServer::EmbeddedServer server(options);
        const int bound = server.Start();
        std::cout << "listening on " << options.host << ":" << bound << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "tossway-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

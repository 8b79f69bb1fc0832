// tossway-server: the game server on its own.
//   tossway-server --listen 127.0.0.1:PORT --db sqlite:PATH|postgres://USER@HOST:PORT/DB [--master FILE]
//   tossway-server ... --site DIR   (also serves the web build's site folder at /, same origin as the API)
//   tossway-server --db sqlite:PATH --find-player NUMBER   (the account's public facts as JSON, then exits)
//   tossway-server --db DB --report analytics|economy|players [--format csv]   (a report, then exits)
//   tossway-server --admin HOST:PORT --report NAME | --find-player NUMBER | --backup FILE
//                  the same through a running server's admin address (--admin-listen), whatever its store;
//                  --backup takes an online copy of a running SQLite server's database
// Port 0 picks a free port; the first line on standard output is "listening on HOST:PORT".
// On SIGTERM or SIGINT it stops accepting, answers what still arrives on open connections, and exits once idle.
// --sync-normal commits with SQLite synchronous=NORMAL (faster; a power loss may drop the last acknowledged writes).

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "server/EmbeddedServer.h"
#include "server/admin/AdminClient.h"
#include "server/admin/AdminServer.h"
#include "server/admin/Reports.h"
#include "server/analytics/AnalyticsReport.h"
#include "server/api/PlayerNumber.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace {

// One write per line, so the lines of concurrent threads (and processes sharing the descriptor) stay whole.
void WriteLine(int fd, const std::string& line) {
    // Text and newline are joined first, so a single call can carry the whole line.
    const std::string text = line + "\n";
    std::size_t done = 0;
    // The kernel may take fewer bytes than asked; the loop then goes on from done, and only in
    // that case can another writer's text land in the middle of a line.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        // Any other failure drops the rest of the line without a report: a caller never learns
        // that its line was lost.
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

// Percent-encodes byte by byte, so a character of several UTF-8 bytes becomes several escapes.
// "#12 a" becomes "%2312%20a".
std::string Escape(const std::string& text) { // a query value
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned because isalnum needs a value in 0..255 and the table index c
    // >> 4 must stay in 0..15; a negative char would break both.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += char(c);
        } else {
            // High half first: '#' is 0x23, so the digits are hex[2] and hex[3], giving "%23".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Writes bytes to path through a temporary file beside it, renamed into place once complete (mode 0600).
bool WriteFileWhole(const std::string& path, const std::string& bytes) {
    // The temporary file sits in the same folder so that the rename stays within one file system,
    // where it replaces the target in one step. A reader of path finds the old file or the
    // complete new one.
    const std::string temp = path + ".partial";
    // O_TRUNC empties a partial file left by an interrupted run.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Leaves the loop instead of returning, so that the descriptor is still closed and the
        // temporary file removed below; done then falls short and ok is false.
        if (n <= 0) break;
        done += std::size_t(n);
    }
    // The data is forced to disk before the rename. Without that, a power loss could leave the
    // final name on a file whose contents never arrived.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // On failure whatever stood at path before is left untouched.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// --report, --find-player and --backup through a running server's admin address.
int AskAdmin(const std::string& address, const std::string& report, const std::string& format,
             const std::string& findPlayer, const std::string& backup) {
    std::string host;
    int port = 0;
    // Fills host and port; a malformed address counts as a bad argument and ends with 2 before any
    // request is made.
    if (!TosswayServer::AdminServer::ParseAddress(address, host, port)) {
        std::cerr << "--admin must be HOST:PORT or PORT, got '" << address << "'\n";
        return 2;
    }
    try {
        TosswayServer::AdminReply reply;
        // main lets exactly one of the three requests through, so the last branch below can only
        // mean a backup.
        if (!report.empty()) {
            // Neither value needs escaping: the option checks in main allow only a few plain words
            // for both.
            reply = TosswayServer::AdminRequest(host, port, "GET", "/report?name=" + report + "&format=" + format);
        } else if (!findPlayer.empty()) {
            // The number is free text from the command line, so it is escaped to keep characters
            // such as & or # from changing the query.
            reply = TosswayServer::AdminRequest(host, port, "GET", "/find-player?number=" + Escape(findPlayer));
        } else {
            reply = TosswayServer::AdminRequest(host, port, "POST", "/backup");
            // Only a 200 body is database content. With any other status the body is a message,
            // which must not reach the backup file, so control falls to the error output below.
            if (reply.status == 200) {
                if (!WriteFileWhole(backup, reply.body)) {
                    std::cerr << "tossway-server: cannot write " << backup << ": " << std::strerror(errno) << "\n";
                    return 1;
                }
                std::cout << "backup of " << reply.body.size() << " bytes in " << backup << "\n";
                return 0;
            }
        }
        if (reply.status == 200) {
            std::cout << reply.body;
            return 0;
        }
        std::cerr << "tossway-server: " << reply.body;
        // 404 ends with 1, every other refusal with 2, so a script can tell the two apart.
        return reply.status == 404 ? 1 : 2;
    } catch (const std::exception& e) {
        std::cerr << "tossway-server: " << e.what() << "\n";
        return 1;
    }
}

// Shared by the two modes that open a SQLite file directly, --find-player and --report; both end
// with 2 after printing it.
const char* kInUse = "the database is in use by a running server; ask that server through its admin address "
                     "(--admin HOST:PORT, the server's --admin-listen)";

} // namespace

// The modes are tried in a fixed order: a request to an admin address, a direct player lookup, a
// direct report, and last the server itself. Each of the earlier ones returns, so the server setup
// at the end runs only when none of them was asked for.
int main(int argc, char** argv) {
    CLI::App app{"Tossway game server"};
    std::string listen = "127.0.0.1:0";
    std::string db;
    std::string master;
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0 picks a free port)");
    app.add_option("--db", db, "database: sqlite:PATH, or a PostgreSQL URI postgres://USER@HOST:PORT/DB");
    // 0 is also the value when the option is left out and stands for the default described in the
    // help text.
    int connections = 0;
    app.add_option("--db-connections", connections,
                   "PostgreSQL: connections of this process's pool (default: twice the cores, at most a quarter of "
                   "the database's max_connections)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--master", master, "master data file (default: assets/server/master.json)");
    std::size_t workers = 0, loops = 0;
    app.add_option("--workers", workers,
                   "threads running requests that may wait for a commit (default: on PostgreSQL the pool's connections "
                   "and 4, on SQLite 8 per core and at least 64)");
    app.add_option("--loops", loops, "threads running the event loop (default: a quarter of the cores, 1 to 8)");
    // A vector collects the addresses when the option is repeated.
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
    std::string adminListen;
    app.add_option("--admin-listen", adminListen,
                   "HOST:PORT of the operator's address (/metrics, live reports, online backup); a bare PORT or "
                   ":PORT is loopback; off unless given");
    double drainSeconds = 5;
    app.add_option("--drain-seconds", drainSeconds,
                   "on SIGTERM, how long open connections may still send requests (each answered with Connection: "
                   "close) before the server exits; it exits sooner once none is left (default 5)")
        ->check(CLI::Range(0.0, 3600.0));
    std::string report;
    // AskAdmin puts this value into a URL as it stands, so a new report name must stay free of
    // characters that need escaping.
    app.add_option("--report", report, "print a report of the database and end: analytics, economy or players")
        ->check(CLI::IsMember({"analytics", "economy", "players"}));
    std::string format = "text";
    app.add_option("--format", format, "the report's form: text (default) or csv")
        ->check(CLI::IsMember({"text", "csv"}));
    std::string site;
    app.add_option("--site", site, "serve the web build's site folder at / from the same origin as the API");
    std::string findPlayer;
    app.add_option("--find-player", findPlayer, "print the public facts of the account with this player number");
    std::string backup;
    app.add_option("--backup", backup, "write an online copy of a running SQLite server's database to FILE (with --admin)");
    std::string admin;
    app.add_option("--admin", admin, "ask the running server at this admin address (its --admin-listen) for "
                                     "--report, --find-player or --backup");
    // The macro returns from main on a parse error and on --help, so the code below can rely on
    // the range and membership checks.
    CLI11_PARSE(app, argc, argv);
    // Each given option counts 1: --report with --backup makes 1 + 0 + 1 = 2 and is refused. A sum
    // of 0 is fine, as that starts the server.
    if (int(!report.empty()) + int(!findPlayer.empty()) + int(!backup.empty()) > 1) {
        std::cerr << "give one of --report, --find-player and --backup\n";
        return 2;
    }
    // Handled before --db is required, because the running server already has its store open.
    if (!admin.empty()) {
        if (report.empty() && findPlayer.empty() && backup.empty()) {
            std::cerr << "--admin asks for --report, --find-player or --backup\n";
            return 2;
        }
        return AskAdmin(admin, report, format, findPlayer, backup);
    }
    if (!backup.empty()) {
        std::cerr << "--backup takes the running server's --admin HOST:PORT (PostgreSQL: scripts/cluster.sh backup)\n";
        return 2;
    }
    if (db.empty()) {
        std::cerr << "--db is required\n";
        return 2;
    }
    // PostgreSQL comes first because the SQLite branch below accepts nothing but the sqlite:
    // prefix. One connection is enough for a single lookup.
    if (!findPlayer.empty() && TosswayServer::EmbeddedServer::IsPostgresUri(db)) {
        try {
            TosswayServer::PostgresStore store(db, 1);
            return TosswayServer::PlayerNumber::FindPlayer(store, findPlayer, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "tossway-server: " << e.what() << "\n";
            return 2;
        }
    }
    if (!findPlayer.empty()) {
        // "sqlite:" is 7 characters long, so a size of 7 means that the path is missing; rfind
        // from position 0 tests the prefix only. "sqlite:a.db" leaves "a.db" after substr(7).
        if (db.rfind("sqlite:", 0) != 0 || db.size() == 7) {
            std::cerr << "--db must be sqlite:PATH or postgres://USER@HOST:PORT/DB, got '" << db << "'\n";
            return 2;
        }
        if (TosswayServer::SqliteStore::InUse(db.substr(7))) {
            std::cerr << "tossway-server: " << kInUse << "\n";
            return 2;
        }
        return TosswayServer::PlayerNumber::FindPlayer(db.substr(7), findPlayer, std::cout, std::cerr);
    }

    // The last colon separates the port, so the host may hold colons itself: "[::1]:8080" gives
    // host "[::1]" and port 8080.
    const auto colon = listen.rfind(':');
    int port = -1;
    if (colon != std::string::npos) {
        try {
            port = std::stoi(listen.substr(colon + 1));
        } catch (const std::exception&) {
            // Text that is no number, or one too large for an int, becomes -1 and is refused by
            // the range check below.
            port = -1;
        }
    }
    // A colon in first place means an empty host, which is refused here although --admin-listen
    // takes ":PORT".
    if (colon == std::string::npos || colon == 0 || port < 0 || port > 65535) {
        std::cerr << "--listen must be HOST:PORT, got '" << listen << "'\n";
        return 2;
    }
    const bool postgres = TosswayServer::EmbeddedServer::IsPostgresUri(db);
    if (!postgres && (db.rfind("sqlite:", 0) != 0 || db.size() == 7)) {
        std::cerr << "--db must be sqlite:PATH or postgres://USER@HOST:PORT/DB, got '" << db << "'\n";
        return 2;
    }

    if (!report.empty()) {
        // Tested before anything else is given the path, so a mistyped one ends here with 1.
        if (!postgres && ::access(db.substr(7).c_str(), R_OK) != 0) {
            std::cerr << "tossway-server: no database at " << db.substr(7) << "\n";
            return 1;
        }
        if (!postgres && TosswayServer::SqliteStore::InUse(db.substr(7))) {
            std::cerr << "tossway-server: " << kInUse << "\n";
            return 2;
        }
        try {
            std::unique_ptr<TosswayServer::Store> store;
            // RunReport needs only the Store interface, so the two databases differ just in which
            // store is made here.
            if (postgres)
                store = std::make_unique<TosswayServer::PostgresStore>(db, 1);
            else
                store = std::make_unique<TosswayServer::SqliteStore>(db.substr(7));
            const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
            std::cout << TosswayServer::RunReport(*store, report, TosswayServer::ParseReportFormat(format), now);
        } catch (const std::exception& e) {
            std::cerr << "tossway-server: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    TosswayServer::EmbeddedServer::Options options;
    options.host = listen.substr(0, colon);
    options.port = port;
    // PostgreSQL needs the whole URI, SQLite the bare path; the prefix was checked above, so
    // substr(7) is in range.
    options.databasePath = postgres ? db : db.substr(7);
    options.databaseConnections = connections;
    options.masterPath = master;
    options.normalSync = syncNormal;
    options.rateLimits = !noRateLimits;
    options.threads = workers;
    options.http.ioThreads = loops;
    options.http.trustedProxies = trustedProxies;
    options.siteDir = site;
    // Every connection is a descriptor: use all the process may have.
    rlimit files{};
    // Raising the soft limit as far as the hard one needs no privilege. The result is not checked:
    // if it fails, the server runs with the limit it was given.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    options.errorLog = [](const std::string& line) { WriteLine(2, line); };
    // The address is parsed straight into the options; when none is given, their own defaults stay
    // in force.
    if (!adminListen.empty() && !TosswayServer::AdminServer::ParseAddress(adminListen, options.adminHost,
                                                                          options.adminPort)) {
        std::cerr << "--admin-listen must be HOST:PORT, :PORT or PORT, got '" << adminListen << "'\n";
        return 2;
    }
    // Blocked before any thread starts, so every thread inherits the mask and only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        // Created inside the try block, so a failure in setup or in Start ends with a message and
        // 1. The server is destroyed at the end of the block, after Drain.
        TosswayServer::EmbeddedServer server(options);
        const int bound = server.Start();
        // Prints the port really bound, which differs from the requested one when that was 0. endl
        // flushes, so a script reading a pipe gets the line before this thread blocks in sigwait.
        std::cout << "listening on " << options.host << ":" << bound << std::endl;
        // A negative port means there is no admin address to announce.
        if (server.AdminPort() >= 0)
            std::cout << "admin on " << options.adminHost << ":" << server.AdminPort() << std::endl;
        int received = 0;
        // This thread only waits from here on; it wakes for one of the two blocked signals and
        // then starts the orderly end.
        sigwait(&stopSignals, &received);
        // Fractions of a second survive the conversion: 2.5 becomes 2500 ms. The option's limit of
        // 3600 keeps the product small.
        server.Drain(std::chrono::milliseconds(static_cast<long long>(drainSeconds * 1000)));
    } catch (const std::exception& e) {
        std::cerr << "tossway-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

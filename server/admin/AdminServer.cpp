/*
 * Serves the operator's requests on a listener separate from the players': metrics, reports,
 * player lookup and backup. The constructor registers the routes, and each handler works through
 * the hooks, so the store and metrics behind them must outlive this object. For a SQLite file,
 * reports and backups first make a staged copy beside the database, which is removed when the
 * handler leaves. Other stores are read directly for reports and refused for backups.
 */
#include "server/admin/AdminServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "server/admin/Reports.h"
#include "server/admin/ServerMetrics.h"
#include "server/api/PlayerNumber.h"
#include "server/store/SqliteStore.h"

namespace TosswayServer {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

Answer Text(int status, std::string body) { return Answer{status, std::move(body), kPlainText}; }

// A file beside the database for a copy of it, removed with this object.
class StagedCopy {
public:
    explicit StagedCopy(const std::string& databasePath) : path_(databasePath + ".copy-XXXXXX") {
        // mkstemp replaces the six X characters in place and creates the file, so path_ holds the
        // real name afterwards and the pattern must stay at the end. Only the name is needed, as
        // SQLite opens the file by path.
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) throw std::runtime_error("cannot stage a copy beside " + databasePath);
        ::close(fd);
    }
    ~StagedCopy() {
        // SQLite may leave side files next to a database, named by these suffixes. Unlinking one
        // that does not exist merely fails, and the result is ignored.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path_ + suffix).c_str());
    }
    // A second object with the same path would delete the file while the first still uses it.
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace

AdminServer::AdminServer(Hooks hooks) : hooks_(std::move(hooks)) {
    HttpListener::Options options;
    options.threads = 2; // a scrape and a report at once; the players' workers are never used
    options.ioThreads = 1;
    options.maxBodyBytes = 1024;
    options.maxConnections = 64;
    listener_ = std::make_unique<HttpListener>(options);

    listener_->Get("/metrics", [this](const Request&) {
        ServerMetrics::Gauges gauges;
        gauges.store = hooks_.store;
        gauges.connections = hooks_.connections;
        gauges.storeUp = [this] { return hooks_.store->Ping(); };
        return Answer{200, hooks_.metrics->Render(gauges), "text/plain; version=0.0.4; charset=utf-8"};
    });
    listener_->Get("/report", [this](const Request& r) {
        const Form query = Form::Parse(r.query);
        // A missing name becomes an empty string, which is no report name and is refused like a
        // wrong one.
        const std::string name(query.Find("name").value_or(""));
        if (!IsReportName(name)) throw BadRequest("query 'name' must be analytics, economy or players");
        ReportFormat format;
        try {
            format = ParseReportFormat(query.Find("format").value_or("text"));
        } catch (const std::invalid_argument& e) {
            // Turns the parser's exception into the one used for a bad query, so a mistyped format
            // is reported as the caller's mistake.
            throw BadRequest(e.what());
        }
        const char* type = format == ReportFormat::Csv ? "text/csv; charset=utf-8" : kPlainText;
        // SQLite has one connection, and a report's scans would hold it from the players for as long as they run:
        // the report reads an online copy instead, made a few pages at a time between the players' commits.
        auto* sqlite = dynamic_cast<SqliteStore*>(hooks_.store);
        // PostgreSQL fails the cast, and an in-memory database has no file to stage beside; both
        // fall through to a report on the live store.
        if (sqlite && !hooks_.databasePath.empty() && hooks_.databasePath != ":memory:") {
            StagedCopy copy(hooks_.databasePath);
            sqlite->BackupTo(copy.Path());
            // Declared after the copy, so the snapshot closes before its files are unlinked. The
            // lighter sync mode costs nothing here because the copy is thrown away.
            SqliteStore snapshot(copy.Path(), SqliteStore::Sync::Normal);
            return Answer{200, RunReport(snapshot, name, format, hooks_.now()), type};
        }
        return Answer{200, RunReport(*hooks_.store, name, format, hooks_.now()), type};
    });
    listener_->Get("/find-player", [this](const Request& r) {
        const Form query = Form::Parse(r.query);
        std::ostringstream out, err;
        const int code = PlayerNumber::FindPlayer(*hooks_.store, query.Find("number").value_or(""), out, err);
        if (code == 0) return Answer{200, out.str(), "application/json"};
        // The lookup's code 1 becomes 404 and other failures 400, with its error text as the body.
        return Text(code == 1 ? 404 : 400, err.str());
    });
    listener_->Post("/backup", [this](const Request&) {
        auto* sqlite = dynamic_cast<SqliteStore*>(hooks_.store);
        if (!sqlite) return Text(501, "this server's database is PostgreSQL: back it up with pg_dump (scripts/cluster.sh backup)\n");
        if (hooks_.databasePath.empty() || hooks_.databasePath == ":memory:")
            return Text(501, "this server keeps its database in memory\n");
        // Staged beside the database (same disk, same permissions), sent, and removed.
        StagedCopy staged(hooks_.databasePath);
        sqlite->BackupTo(staged.Path());
        std::ifstream in(staged.Path(), std::ios::binary);
        std::ostringstream bytes;
        // The whole copy is read into memory before the answer is returned, so the staged file can
        // be deleted at once, but a backup needs memory for at least the size of the database.
        bytes << in.rdbuf();
        if (!in.good() && !in.eof()) throw std::runtime_error("cannot read the staged backup");
        return Answer{200, bytes.str(), "application/vnd.sqlite3"};
    });
}

AdminServer::~AdminServer() { Stop(); }

int AdminServer::Start(const std::string& host, int port) { return listener_->Start(host, port); }
void AdminServer::Stop() {
    if (listener_) listener_->Stop();
}
int AdminServer::Port() const { return listener_->Port(); }

// "9100" and ":9100" keep the loopback host. In "[::1]:9100" the bracket closes at index 4, giving
// host "::1" and the port text from index 6. The outputs may already be changed when the result is
// false, so callers must not use them then.
bool AdminServer::ParseAddress(const std::string& text, std::string& host, int& port) {
    std::string portText = text;
    host = "127.0.0.1";
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        if (colon > 0) host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    // At most five digits also keeps stoi from overflowing; 99999 gets through here and is turned
    // down by the range check below.
    if (host.empty() || portText.empty() || portText.size() > 5 ||
        portText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(portText);
    return port <= 65535;
}

} // namespace TosswayServer

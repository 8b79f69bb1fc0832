#include "server/store/PostgresPipeline.h"

#include "server/store/StoreErrors.h"

namespace TosswayServer {
namespace {

std::string Trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

} // namespace

std::shared_ptr<PostgresPipeline> PostgresPipeline::Open(EventLoop& loop, const std::string& uri,
                                                         const std::vector<std::string>& statements) {
    // The connection is made on the loop's own thread, so it may not hang there: a connect_timeout unless the URI
    // gives its own (the URI's settings come after and win).
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"2", uri.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    auto refuse = [&conn](const std::string& what) {
        const std::string message = conn ? Trimmed(PQerrorMessage(conn)) : "out of memory";
        PQfinish(conn);
        throw StoreUnavailable(what + message);
    };
    if (!conn || PQstatus(conn) != CONNECTION_OK) refuse("cannot connect to the database: ");
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    for (std::size_t i = 0; i < statements.size(); ++i) {
        PGresult* r = PQprepare(conn, ("p" + std::to_string(i)).c_str(), statements[i].c_str(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) refuse("cannot prepare a statement: ");
    }
    if (PQsetnonblocking(conn, 1) != 0 || PQenterPipelineMode(conn) != 1) refuse("cannot enter pipeline mode: ");
    return std::shared_ptr<PostgresPipeline>(new PostgresPipeline(loop, conn));
}

PostgresPipeline::PostgresPipeline(EventLoop& loop, PGconn* conn)
    : loop_(loop), conn_(conn), watch_(loop.WatchDescriptor(PQsocket(conn))) {}

PostgresPipeline::~PostgresPipeline() {
    watch_.reset(); // before the descriptor closes
    PQfinish(conn_);
}

void PostgresPipeline::Send(int statement, const std::vector<std::optional<std::string>>& params, Done done) {
    queue_.push_back(Waiter{std::move(done), statement, params});
    if (broken_) {
        // Answered from the loop, not from within the caller.
        loop_.Post([self = shared_from_this()] { self->Fail("the connection to the database is lost"); });
        return;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string name = "p" + std::to_string(statement);
    if (PQsendQueryPrepared(conn_, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0) != 1) {
        broken_ = true;
        const std::string message = Trimmed(PQerrorMessage(conn_));
        loop_.Post([self = shared_from_this(), message] { self->Fail(message); });
        return;
    }
    SyncSoon();
}

void PostgresPipeline::SyncSoon() {
    if (syncPosted_) return;
    syncPosted_ = true;
    loop_.Post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->Sync();
    });
}

void PostgresPipeline::Sync() {
    syncPosted_ = false;
    if (broken_) return;
    if (PQpipelineSync(conn_) != 1) return Fail(Trimmed(PQerrorMessage(conn_)));
    ++syncsPending_;
    Flush();
    ArmRead();
}

// What libpq could not write at once waits for the socket; reading goes on meanwhile, as libpq asks, so that the
// server is never stuck writing answers nobody reads.
void PostgresPipeline::Flush() {
    if (broken_ || writing_) return;
    const int left = PQflush(conn_);
    if (left < 0) return Fail(Trimmed(PQerrorMessage(conn_)));
    if (left == 0) return;
    writing_ = true;
    watch_->WhenWritable([weak = weak_from_this()](bool ok) {
        const auto self = weak.lock();
        if (!self || !ok) return;
        self->writing_ = false;
        self->Flush();
    });
}

void PostgresPipeline::ArmRead() {
    if (broken_ || reading_ || (queue_.empty() && syncsPending_ == 0)) return;
    reading_ = true;
    watch_->WhenReadable([weak = weak_from_this()](bool ok) {
        const auto self = weak.lock();
        if (!self || !ok) return;
        self->reading_ = false;
        self->OnReadable();
    });
}

void PostgresPipeline::OnReadable() {
    const auto keep = shared_from_this(); // a callback may drop the loop's last reference
    if (PQconsumeInput(conn_) != 1) return Fail(Trimmed(PQerrorMessage(conn_)));
    // Each statement's answer is its result and a null that ends it; each group's, its sync point's result.
    int nulls = 0;
    while ((!queue_.empty() || syncsPending_ > 0) && !broken_ && PQisBusy(conn_) == 0) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            if (++nulls > 1) break; // nothing more has arrived
            continue;
        }
        nulls = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            --syncsPending_;
            continue;
        }
        if (queue_.empty()) { // an answer nobody asked for: the connection is out of step
            PQclear(r);
            return Fail("an unexpected answer from the database");
        }
        Deliver(r);
        PQclear(r);
    }
    if (PQstatus(conn_) != CONNECTION_OK) return Fail("the connection to the database is lost");
    Flush();
    ArmRead();
}

void PostgresPipeline::Deliver(PGresult* r) {
    Waiter w = std::move(queue_.front());
    queue_.pop_front();
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        if (w.done) w.done(*this, r, {}, false);
        return;
    }
    if (status == PGRES_PIPELINE_ABORTED && !w.resent && !broken_) {
        // Skipped for another statement of its group: sent again, in the next group.
        Done done = std::move(w.done);
        auto params = std::move(w.params);
        Send(w.statement, params, std::move(done));
        queue_.back().resent = true;
        return;
    }
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const std::string s = state ? state : "";
    // The server shutting down or crashed (57P0x) is a lost connection, as a closed socket is.
    const bool lost = PQstatus(conn_) != CONNECTION_OK || s.rfind("08", 0) == 0 || s.rfind("57P0", 0) == 0;
    if (lost) broken_ = true;
    const std::string message =
        status == PGRES_PIPELINE_ABORTED ? std::string("the statement was skipped") : Trimmed(PQresultErrorMessage(r));
    if (w.done) w.done(*this, nullptr, message, lost);
}

void PostgresPipeline::Fail(const std::string& message) {
    const auto keep = shared_from_this();
    broken_ = true;
    std::deque<Waiter> waiting;
    waiting.swap(queue_);
    for (auto& w : waiting) {
        if (w.done) w.done(*this, nullptr, "database unavailable: " + message, true);
    }
}

} // namespace TosswayServer

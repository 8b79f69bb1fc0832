/*
 * Runs prepared statements over one libpq connection in pipeline mode, driven by an event loop,
 * and hands each result to the callback given with the statement. Statements sent in one turn of
 * the loop share a sync point, and queue_ holds those sent but not yet answered, in the order in
 * which answers arrive. With commits_ set, statements first wait in pending_, go out as a group,
 * and their results are held in segment_ until the group's sync point arrives. Once broken_ is set
 * the connection is not used again, and Fail answers the waiters. Nothing here locks, so calls
 * belong on the loop's thread.
 */
#include "server/store/PostgresPipeline.h"

#include <algorithm>

#include "server/store/StoreErrors.h"

namespace TosswayServer {
namespace {

// libpq ends its messages with a newline, which would spoil the text they are joined to.
std::string Trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

} // namespace

// Connects, runs the setup commands and prepares the statements with blocking calls, all before
// pipeline mode is entered, because libpq refuses PQexec and PQprepare inside it. Throws
// StoreUnavailable when any step fails.
std::shared_ptr<PostgresPipeline> PostgresPipeline::Open(EventLoop& loop, const std::string& uri,
                                                         const std::vector<std::string>& statements, bool commits,
                                                         const std::vector<std::string>& setup) {
    // The connection is made on the loop's own thread, so it may not hang there: a connect_timeout unless the URI
    // gives its own (the URI's settings come after and win).
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"2", uri.c_str(), nullptr};
    // The last argument makes libpq expand dbname as a connection string, which is how the URI
    // gets read.
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    // Copies the message before PQfinish frees the connection that owns it. It always throws, so
    // the steps after a call to it do not run.
    auto refuse = [&conn](const std::string& what) {
        const std::string message = conn ? Trimmed(PQerrorMessage(conn)) : "out of memory";
        PQfinish(conn);
        throw StoreUnavailable(what + message);
    };
    if (!conn || PQstatus(conn) != CONNECTION_OK) refuse("cannot connect to the database: ");
    // Drops the server's notices, which libpq would otherwise print to stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    for (const std::string& command : setup) {
        PGresult* r = PQexec(conn, command.c_str());
        // Only commands without rows pass; a SELECT in setup would give PGRES_TUPLES_OK and be
        // refused.
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) refuse("cannot set up the connection: ");
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // The name is the index: statements[3] becomes "p3", and Send is given 3 to run it.
        PGresult* r = PQprepare(conn, ("p" + std::to_string(i)).c_str(), statements[i].c_str(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) refuse("cannot prepare a statement: ");
    }
    if (PQsetnonblocking(conn, 1) != 0 || PQenterPipelineMode(conn) != 1) refuse("cannot enter pipeline mode: ");
    return std::shared_ptr<PostgresPipeline>(new PostgresPipeline(loop, conn, commits));
}

// Takes over the connection, which the destructor closes.
PostgresPipeline::PostgresPipeline(EventLoop& loop, PGconn* conn, bool commits)
    : loop_(loop), conn_(conn), watch_(loop.WatchDescriptor(PQsocket(conn))), commits_(commits) {}

// Statements still waiting are dropped without a call to their callbacks. Only those in segment_
// hold a result to free.
PostgresPipeline::~PostgresPipeline() {
    watch_.reset(); // before the descriptor closes
    for (auto& w : segment_) PQclear(w.held);
    PQfinish(conn_);
}

// Queues a statement and returns without calling done, even when the connection is already lost. A
// parameter without a value is sent as SQL NULL. order counts only when commits_ is set, where
// SendGroup sorts by it.
void PostgresPipeline::Send(int statement, const std::vector<std::optional<std::string>>& params, Done done,
                            std::int64_t order) {
    if (commits_) {
        Waiter w;
        w.done = std::move(done);
        w.statement = statement;
        w.params = params;
        w.order = order;
        pending_.push_back(std::move(w));
        if (broken_) {
            loop_.Post([self = shared_from_this()] { self->Fail("the connection to the database is lost"); });
            return;
        }
        return SyncSoon();
    }
    Waiter waiter;
    waiter.done = std::move(done);
    waiter.statement = statement;
    waiter.params = params;
    queue_.push_back(std::move(waiter));
    if (broken_) {
        // Answered from the loop, not from within the caller.
        loop_.Post([self = shared_from_this()] { self->Fail("the connection to the database is lost"); });
        return;
    }
    // The pointers reach into params and need to last only for the send call, as libpq copies the
    // values into its own buffer.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string name = "p" + std::to_string(statement);
    if (PQsendQueryPrepared(conn_, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0) != 1) {
        // Set at once, so that a Send made before the posted Fail runs does not write to the
        // connection.
        broken_ = true;
        const std::string message = Trimmed(PQerrorMessage(conn_));
        loop_.Post([self = shared_from_this(), message] { self->Fail(message); });
        return;
    }
    SyncSoon();
}

// Puts off the sync to a later turn of the loop, so that three calls to Send in a row share one
// sync point. The weak pointer keeps a posted task from prolonging the pipeline's life.
void PostgresPipeline::SyncSoon() {
    if (syncPosted_) return;
    syncPosted_ = true;
    loop_.Post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->Sync();
    });
}

void PostgresPipeline::Sync() {
    // Cleared first, so that a statement sent from here on posts a new sync.
    syncPosted_ = false;
    if (broken_) return;
    if (commits_) return SendGroup();
    if (PQpipelineSync(conn_) != 1) return Fail(Trimmed(PQerrorMessage(conn_)));
    ++syncsPending_;
    Flush();
    ArmRead();
}

// The statements waiting, as one group, while fewer than kGroupsInFlight commit: a statement whose group failed goes
// alone, before the others.
void PostgresPipeline::SendGroup() {
    // When the limit is reached, the statements stay in pending_ until FinishGroup calls this
    // again.
    if (broken_ || syncsPending_ >= kGroupsInFlight || pending_.empty()) return;
    std::vector<Waiter> group;
    if (pending_.front().alone) {
        group.push_back(std::move(pending_.front()));
        pending_.pop_front();
    } else {
        std::deque<Waiter> rest;
        for (auto& w : pending_) {
            if (w.alone) {
                rest.push_back(std::move(w));
            } else {
                group.push_back(std::move(w));
            }
        }
        pending_.swap(rest);
        // Orders 5, 2, 5 are sent as 2, 5, 5; the stable sort keeps the two 5s in the order they
        // were asked for.
        std::stable_sort(group.begin(), group.end(),
                         [](const Waiter& a, const Waiter& b) { return a.order < b.order; });
    }
    for (auto& w : group) {
        std::vector<const char*> values;
        values.reserve(w.params.size());
        for (const auto& p : w.params) values.push_back(p ? p->c_str() : nullptr);
        const std::string name = "p" + std::to_string(w.statement);
        const bool sent =
            PQsendQueryPrepared(conn_, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0) == 1;
        queue_.push_back(std::move(w));
        if (!sent) return Fail(Trimmed(PQerrorMessage(conn_)));
    }
    if (PQpipelineSync(conn_) != 1) return Fail(Trimmed(PQerrorMessage(conn_)));
    ++syncsPending_;
    Flush();
    ArmRead();
}

// Runs when a group's sync point arrives, for only then is it known that the group was committed.
// If one of three statements failed, all three were undone, so each is sent again alone: the
// faulty one then fails by itself and gets its error, and the other two can succeed.
void PostgresPipeline::FinishGroup() {
    std::vector<Waiter> group;
    // Emptied before any callback runs, so that segment_ is free for the next group's results.
    group.swap(segment_);
    bool failed = false;
    for (const auto& w : group) failed = failed || !w.error.empty();
    std::vector<Waiter> retry;
    for (auto& w : group) {
        const PGresult* result = w.held;
        if (!failed) {
            if (w.done) w.done(*this, result, {}, false);
        } else if (group.size() == 1) {
            if (w.done) w.done(*this, nullptr, w.error, false);
        } else { // rolled back with its group: alone once more
            w.alone = true;
            w.error.clear();
            retry.push_back(std::move(w));
            retry.back().held = nullptr;
        }
        // Moving a waiter copies its raw pointer, so w still has the result here. The copy in
        // retry was set to null, so the result is freed once.
        PQclear(w.held);
        w.held = nullptr;
    }
    // Going backwards with push_front keeps the order: C, B, A are pushed and A ends up first.
    for (auto it = retry.rbegin(); it != retry.rend(); ++it) pending_.push_front(std::move(*it));
    SendGroup();
}

// What libpq could not write at once waits for the socket; reading goes on meanwhile, as libpq asks, so that the
// server is never stuck writing answers nobody reads.
void PostgresPipeline::Flush() {
    if (broken_ || writing_) return;
    // Gives 0 when everything is written, 1 when some is left and -1 on an error.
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
    // At most one read is waiting at a time, and none when no answer is due.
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
    // PQisBusy is checked before each PQgetResult, which would otherwise block the loop. broken_
    // is checked again each time because Deliver may set it.
    while ((!queue_.empty() || syncsPending_ > 0) && !broken_ && PQisBusy(conn_) == 0) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            if (++nulls > 1) break; // nothing more has arrived
            continue;
        }
        nulls = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            // Lowered before FinishGroup, whose call to SendGroup needs the free place.
            --syncsPending_;
            if (commits_) FinishGroup();
            continue;
        }
        if (queue_.empty()) { // an answer nobody asked for: the connection is out of step
            PQclear(r);
            return Fail("an unexpected answer from the database");
        }
        // Deliver returns true when it has kept the result, which is then freed later by
        // FinishGroup, Fail or the destructor.
        if (!Deliver(r)) PQclear(r);
    }
    if (broken_ || PQstatus(conn_) != CONNECTION_OK) return Fail("the connection to the database is lost");
    Flush();
    ArmRead();
}

// Matches a result with the oldest statement in queue_, which works because a pipeline answers in
// the order of sending. With commits_ set, the outcome is only stored in segment_; otherwise the
// callback runs now, and the result it gets is freed right after.
bool PostgresPipeline::Deliver(PGresult* r) {
    Waiter w = std::move(queue_.front());
    queue_.pop_front();
    const ExecStatusType status = PQresultStatus(r);
    if (commits_) {
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            w.held = r;
        } else {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const std::string s = state ? state : "";
            // SQLSTATE class 08 is a connection error. With broken_ set, the loop in OnReadable
            // stops and Fail answers the statements held so far.
            if (PQstatus(conn_) != CONNECTION_OK || s.rfind("08", 0) == 0 || s.rfind("57P0", 0) == 0) broken_ = true;
            w.error = status == PGRES_PIPELINE_ABORTED ? std::string("the statement was skipped")
                                                       : Trimmed(PQresultErrorMessage(r));
        }
        segment_.push_back(std::move(w));
        return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    }
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        if (w.done) w.done(*this, r, {}, false);
        return false;
    }
    // An error makes the server skip everything up to the next sync point. If the first of three
    // statements fails, the other two arrive here; each is sent again once, and a second skip is
    // reported as an error.
    if (status == PGRES_PIPELINE_ABORTED && !w.resent && !broken_) {
        // Skipped for another statement of its group: sent again, in the next group.
        Done done = std::move(w.done);
        auto params = std::move(w.params);
        Send(w.statement, params, std::move(done));
        // Send has put the waiter at the back of queue_ and calls no callbacks itself, so back()
        // is this statement.
        queue_.back().resent = true;
        return false;
    }
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const std::string s = state ? state : "";
    // The server shutting down or crashed (57P0x) is a lost connection, as a closed socket is.
    const bool lost = PQstatus(conn_) != CONNECTION_OK || s.rfind("08", 0) == 0 || s.rfind("57P0", 0) == 0;
    if (lost) broken_ = true;
    const std::string message =
        status == PGRES_PIPELINE_ABORTED ? std::string("the statement was skipped") : Trimmed(PQresultErrorMessage(r));
    if (w.done) w.done(*this, nullptr, message, lost);
    return false;
}

// Answers the waiting statements with the lost flag set. The containers are emptied before the
// first callback, so a Send from within one queues its statement anew and posts another Fail for
// it. keep holds the pipeline alive if a callback drops the last reference.
void PostgresPipeline::Fail(const std::string& message) {
    const auto keep = shared_from_this();
    broken_ = true;
    std::deque<Waiter> waiting;
    waiting.swap(queue_);
    for (auto& w : segment_) {
        PQclear(w.held);
        w.held = nullptr;
        waiting.push_front(std::move(w)); // asked for before those still in the queue
    }
    segment_.clear();
    for (auto& w : pending_) waiting.push_back(std::move(w));
    pending_.clear();
    for (auto& w : waiting) {
        if (w.done) w.done(*this, nullptr, "database unavailable: " + message, true);
    }
}

} // namespace TosswayServer

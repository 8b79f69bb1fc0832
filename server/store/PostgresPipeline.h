#pragma once
// A PostgreSQL connection driven by an event loop instead of a thread: libpq's non-blocking interface in pipeline
// mode. Statements are prepared when it opens; Send queues one execution with its parameters and returns at once,
// so the requests of one loop share the connection, each statement sent as soon as it is asked for, without
// waiting for the answers before it. The answers come back in the order the statements were sent; each is handed
// to its callback on the loop when the socket says it has arrived.
//
// The statements asked for during one turn of the loop go out together, in one write, with one sync point after
// them, so they share one implicit transaction on the server. A statement skipped because another of its group
// failed is sent once more in a group of its own, so one that fails fails alone. It is for statements that need no
// transaction of their own (one-row reads); it never runs BEGIN ... COMMIT, which would take every statement of
// the loop into it.
//
// A committing pipeline (writes) differs in three ways. Its statements are answered only once the sync point after
// them has been answered, that is once the implicit transaction they share is committed and durable. At most two
// groups are in flight: what is asked for meanwhile waits and goes out as the next group, so a group commits as
// many statements as arrived during a commit, in the order of their sort keys (the same order of row locks in every
// process, so two groups never wait for each other). When a statement of a group fails, the whole group was rolled
// back: each of its statements is sent again alone, and only one that fails alone fails.
#include <libpq-fe.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/http/EventLoop.h"

namespace TosswayServer {

class PostgresPipeline : public std::enable_shared_from_this<PostgresPipeline> {
public:
    // result: the statement's rows (freed after the call), null when it failed; error: why it failed, empty when it
    // did not; lost: it failed because the connection is gone (the pipeline is then no longer Healthy).
    using Done =
        std::function<void(PostgresPipeline& pipeline, const PGresult* result, const std::string& error, bool lost)>;

    // Connects (blocking, once; at most 2 s unless the URI's connect_timeout says otherwise) and prepares
    // statements[i] as statement i. Throws StoreUnavailable when the database
    // does not answer or refuses a statement.
    // setup: commands run once on the connection before the statements are prepared ("SET ...").
    static std::shared_ptr<PostgresPipeline> Open(EventLoop& loop, const std::string& uri,
                                                  const std::vector<std::string>& statements, bool commits = false,
                                                  const std::vector<std::string>& setup = {});
    ~PostgresPipeline(); // what is still waiting is dropped without a call: the loop is stopping
    PostgresPipeline(const PostgresPipeline&) = delete;
    PostgresPipeline& operator=(const PostgresPipeline&) = delete;

    // Runs prepared statement `statement` with text parameters (nullopt: NULL). done is called exactly once, on
    // the loop, never from within Send.
    // order: a committing pipeline's sort key within a group (ignored otherwise).
    void Send(int statement, const std::vector<std::optional<std::string>>& params, Done done,
              std::int64_t order = 0);
    bool Healthy() const { return conn_ && !broken_; }
    // statements asked for whose answer has not been given
    std::size_t Waiting() const { return queue_.size() + pending_.size() + segment_.size(); }

private:
    PostgresPipeline(EventLoop& loop, PGconn* conn, bool commits);
    void Flush();
    void ArmRead();
    void OnReadable();
    void Fail(const std::string& message); // the connection is gone: every waiting statement fails

    struct Waiter {
        Done done; // emptied once called
        int statement = 0;
        std::vector<std::optional<std::string>> params; // kept until answered, to send it again when skipped
        bool resent = false;
        std::int64_t order = 0;
        bool alone = false;        // committing: sent in a group of its own (its group failed)
        PGresult* held = nullptr;  // committing: its result, until the sync point is answered
        std::string error;         // committing: why it failed, empty when it did not
    };
    void SyncSoon(); // the sync point and the write at the end of this turn of the loop
    void Sync();
    bool Deliver(PGresult* r); // the answer of the oldest statement waiting; true when it keeps r
    void SendGroup();          // committing: the next group, when fewer than kGroupsInFlight are in flight
    // committing: groups sent whose commit is not yet answered. The next group goes out while one commits, so the
    // database starts it as soon as that commit is done instead of after its answer has crossed to this process
    // and back (a turn of a busy loop).
    static constexpr int kGroupsInFlight = 2;
    void FinishGroup();        // committing: the group's sync point is answered
    EventLoop& loop_;
    PGconn* conn_;
    std::unique_ptr<EventLoop::Watch> watch_;
    std::deque<Waiter> queue_; // in the order sent; popped when its answer arrives
    const bool commits_;
    std::deque<Waiter> pending_;  // committing: asked for, not sent yet
    std::vector<Waiter> segment_; // committing: answered, waiting for their group's sync point
    int syncsPending_ = 0;     // sync points sent whose answer has not arrived
    bool syncPosted_ = false;  // a Sync is posted to the loop for the statements sent since the last one
    bool broken_ = false;
    bool reading_ = false; // a wait for readable is armed
    bool writing_ = false; // a wait for writable is armed (the send buffer was full)
};

} // namespace TosswayServer

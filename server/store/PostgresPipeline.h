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
#include <libpq-fe.h>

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
    static std::shared_ptr<PostgresPipeline> Open(EventLoop& loop, const std::string& uri,
                                                  const std::vector<std::string>& statements);
    ~PostgresPipeline(); // what is still waiting is dropped without a call: the loop is stopping
    PostgresPipeline(const PostgresPipeline&) = delete;
    PostgresPipeline& operator=(const PostgresPipeline&) = delete;

    // Runs prepared statement `statement` with text parameters (nullopt: NULL). done is called exactly once, on
    // the loop, never from within Send.
    void Send(int statement, const std::vector<std::optional<std::string>>& params, Done done);
    bool Healthy() const { return conn_ && !broken_; }
    std::size_t Waiting() const { return queue_.size(); } // statements sent whose answer has not arrived

private:
    PostgresPipeline(EventLoop& loop, PGconn* conn);
    void Flush();
    void ArmRead();
    void OnReadable();
    void Fail(const std::string& message); // the connection is gone: every waiting statement fails

    struct Waiter {
        Done done; // emptied once called
        int statement;
        std::vector<std::optional<std::string>> params; // kept until answered, to send it again when skipped
        bool resent = false;
    };
    void SyncSoon(); // the sync point and the write at the end of this turn of the loop
    void Sync();
    void Deliver(PGresult* r); // the answer of the oldest statement waiting
    EventLoop& loop_;
    PGconn* conn_;
    std::unique_ptr<EventLoop::Watch> watch_;
    std::deque<Waiter> queue_; // in the order sent; popped when its answer arrives
    int syncsPending_ = 0;     // sync points sent whose answer has not arrived
    bool syncPosted_ = false;  // a Sync is posted to the loop for the statements sent since the last one
    bool broken_ = false;
    bool reading_ = false; // a wait for readable is armed
    bool writing_ = false; // a wait for writable is armed (the send buffer was full)
};

} // namespace TosswayServer

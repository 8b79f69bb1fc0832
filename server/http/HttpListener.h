#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/http/Form.h"

namespace TosswayServer {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/x-msgpack";
    std::vector<std::pair<std::string, std::string>> headers = {}; // further header fields (a site's files)
};

// How a quick handler answers after it returned: it takes the request's later answer (LaterAnswer::Take), starts
// what it waits for (a query sent from the event loop) and returns at once; what it returns is dropped. Calling the
// Later exactly once, on the request's event loop, answers the request: with answer when failure is null, else as
// the exception failure (a RequestError, StoreUnavailable, ...) would have answered had the handler thrown it.
using Later = std::function<void(std::exception_ptr failure, Answer answer)>;
class LaterAnswer {
public:
    virtual ~LaterAnswer() = default;
    virtual Later Take() = 0; // at most once per request
    virtual bool Taken() const = 0;
};

struct Request {
    std::string_view path;                // "/Android/User/GetUserData"
    const Form& form;                     // the decoded body (empty for a GET)
    std::string_view query;               // the raw query text of a GET, empty otherwise
    std::string_view idempotencyKey = {}; // the Idempotency-Key header, empty when absent
    std::string_view peer = {};           // the client's address ("127.0.0.1"), for per-address limits
    std::string_view body = {};           // the raw body, as it came
    std::string_view requestId = {};      // the id the log and the X-Request-Id answer header give the request
    std::string_view acceptEncoding = {}; // the Accept-Encoding header (a site's files)
    std::string_view ifNoneMatch = {};    // the If-None-Match header (a site's files)
    LaterAnswer* later = nullptr;         // a quick handler's, on the event loop; null elsewhere
};

class ServerLog;

// Told about every request, for the metrics: Started when its handler is about to run, Finished when its answer
// is ready (elapsed since Started); a request answered without running a handler (an unknown path, a refused
// head or body) is only Refused. Called from any thread; nothing identifying an account.
class RequestMeter {
public:
    virtual ~RequestMeter() = default;
    virtual void Started() = 0;
    virtual void Finished(std::string_view path, int status, std::chrono::steady_clock::duration elapsed) = 0;
    virtual void Refused(std::string_view path, int status) = 0;
    virtual void StoreUnavailable() = 0; // a request failed because the database did not answer (it answers 503)
};

// The HTTP side, event-driven (Boost.Beast on Asio): a few threads run the event loop for every connection,
// so an idle keep-alive connection costs a socket and a small buffer, never a thread. A request whose head
// and body have arrived is handed to a pool of worker threads, where its handler may block (an account's
// turn, a commit); its answer is written back from the event loop.
//
// What a client may send is bounded: the head must arrive within headTimeout of its first byte and hold at
// most maxHeaderBytes in at most maxHeaderCount fields; the body must arrive within bodyTimeout of the head
// and stay within maxBodyBytes (chunked or not, any content type: the parser stops at the limit and the
// request answers 413); an idle connection is closed after idleTimeout. A connection that misses a deadline is
// closed. A refused request's connection lingers (see lingerTime) so the client reads the refusal. Handlers:
// form fields in, status and body out.
class HttpListener {
public:
    using Handler = std::function<Answer(const Request&)>;
    // Quick handlers never wait for a lock held across a commit or for the store; they run on the event loop.
    // One that finds it would have to wait throws NeedsWorker and runs again on a worker. Handlers registered
    // without it always run on a worker.
    enum class Runs { OnWorker, Quick };
    struct NeedsWorker {};
    // Called after every answered request with its path and status; nothing identifying an account.
    using RequestObserver = std::function<void(std::string_view path, int status)>;

    struct Options {
        std::size_t threads = 128;            // workers running handlers
        std::size_t maxBodyBytes = 64 * 1024; // a larger body answers 413, read no further
        std::size_t ioThreads = 4;            // threads running the event loop
        std::size_t maxHeaderBytes = 8 * 1024;
        std::size_t maxHeaderCount = 64;
        std::size_t maxConnections = 60000; // beyond it a new connection is closed at once
        std::chrono::milliseconds headTimeout{10000};
        std::chrono::milliseconds bodyTimeout{10000};
        std::chrono::milliseconds idleTimeout{60000};
        std::chrono::milliseconds writeTimeout{10000};
        // After an answer that closes the connection (a refusal), what the client still sends is read and dropped
        // so that it can read the answer: for at most lingerTime in all, lingerTimeout without a byte arriving,
        // and lingerBytes.
        std::chrono::milliseconds lingerTime{10000};
        std::chrono::milliseconds lingerTimeout{2000};
        std::size_t lingerBytes = 16 * 1024 * 1024;
        // Load balancers in front of the server: a request from one of these addresses is counted against the
        // client address its X-Forwarded-For names (the last entry), not against the balancer's.
        std::vector<std::string> trustedProxies;
    };

    HttpListener();
    explicit HttpListener(Options options);
    ~HttpListener(); // stops
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    void Post(const std::string& path, Handler handler, Runs runs = Runs::OnWorker); // routes are fixed before Start
    void Get(const std::string& path, Handler handler, Runs runs = Runs::OnWorker);
    // Answers every GET or HEAD whose path no route names (the web build's files, StaticSite); runs on a worker.
    // A HEAD gets the GET's header fields without the body. Set before Start.
    void SetSite(Handler handler) { site_ = std::move(handler); }
    void SetObserver(RequestObserver observer) { observer_ = std::move(observer); }
    void SetLog(ServerLog* log) { log_ = log; }          // internal errors and store failures; before Start
    void SetMeter(RequestMeter* meter) { meter_ = meter; } // before Start

    // Binds host:port (0 = a free port) and serves on background threads; returns the bound port.
    // Throws std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    void Stop(); // idempotent; requests being handled finish first, then every connection is closed
    // The graceful end of a rolling restart: stops accepting, answers every request that still arrives on an open
    // connection (with Connection: close, so its client moves on), and once no connection is left, or grace has
    // passed, stops as Stop() does.
    void Drain(std::chrono::milliseconds grace);
    int Port() const { return port_; }
    const Options& Settings() const { return options_; }
    std::size_t OpenConnections() const { return connections_.load(); }

    // Runs the handler of a complete request (its form is parsed here from request.body) and turns its errors
    // into answers: 404 for an unknown path, 405 for a known path with the wrong method, the RequestError's
    // status, 500 for anything else.
    // A quick call answers nothing when the handler asked for a worker, or took the request's later answer.
    std::optional<Answer> Dispatch(std::string_view method, std::string_view path, const Request& request,
                                   bool quick = false) const;
    // The answer of a request that failed with failure, as Dispatch gives it (and logs and counts it).
    Answer AnswerFor(std::exception_ptr failure, std::string_view path, std::string_view requestId) const;
    bool IsQuick(std::string_view method, std::string_view path) const;
    static bool OnEventLoop(); // whether the calling thread runs an event loop (a quick handler's thread)
    // 0 when the method and path name a function; else 404 or 405.
    int RouteStatus(std::string_view method, std::string_view path) const;
    std::vector<std::string> Paths() const; // every routed path, sorted

private:
    class Engine;
    class Session;
    friend class Session;
    void Accept();

    struct Route {
        Handler handler;
        bool quick = false;
    };
    Options options_;
    std::unordered_map<std::string, Route> posts_;
    std::unordered_map<std::string, Route> gets_;
    Handler site_;
    RequestObserver observer_;
    ServerLog* log_ = nullptr;
    RequestMeter* meter_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::atomic<std::size_t> connections_{0};
    int port_ = 0;
};

} // namespace TosswayServer

#include "server/http/HttpListener.h"

#include "server/http/EventLoop.h"

#include "server/store/StoreErrors.h"
#include "server/util/ServerLog.h"

#include <boost/asio.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace TosswayServer {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr const char* kPlainText = "text/plain; charset=utf-8";

thread_local bool onEventLoop = false;
thread_local EventLoop* currentLoop = nullptr;

// A request's id: the one a balancer in front gave it (X-Request-Id of up to 64 letters, digits, '.', '_' or
// '-'), or this process's own, 16 hex digits.
std::string RequestIdFor(std::string_view given) {
    bool ok = !given.empty() && given.size() <= 64;
    for (char c : given) {
        ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                    c == '_' || c == '-');
    }
    if (ok) return std::string(given);
    // Per thread, so no two threads share a counter's cache line: a random prefix and the thread's own count.
    thread_local const std::uint64_t prefix = std::uint64_t(std::random_device{}()) << 32;
    thread_local std::uint32_t counter = 0;
    const std::uint64_t value = prefix | counter++;
    std::string id(16, '0');
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4) id[std::size_t(i)] = "0123456789abcdef"[(value >> shift) & 15];
    return id;
}

// Errors after which nobody is left to read an answer, or a deadline has passed: the session
// closes without a reply instead of sending a 400.
bool IsDisconnect(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
           ec == asio::error::connection_reset || ec == asio::error::operation_aborted ||
           ec == http::error::partial_message;
}

// A descriptor waited on through the loop's reactor; released, never closed, when the watch ends.
class DescriptorWatch final : public EventLoop::Watch {
public:
    DescriptorWatch(asio::io_context& io, int fd) : descriptor_(io, fd) {}
    ~DescriptorWatch() override {
        beast::error_code ec;
        descriptor_.cancel(ec);
        descriptor_.release();
    }
    void WhenReadable(std::function<void(bool)> ready) override { Wait(asio::posix::descriptor_base::wait_read, ready); }
    void WhenWritable(std::function<void(bool)> ready) override {
        Wait(asio::posix::descriptor_base::wait_write, ready);
    }

private:
    void Wait(asio::posix::descriptor_base::wait_type type, std::function<void(bool)>& ready) {
        descriptor_.async_wait(type, [ready = std::move(ready)](beast::error_code ec) { ready(!ec); });
    }
    asio::posix::stream_descriptor descriptor_;
};

} // namespace

// An event loop's thread as EventLoop: its io_context and the objects others keep on it.
class LoopThread final : public EventLoop {
public:
    LoopThread() : io(1) {}
    std::unique_ptr<Watch> WatchDescriptor(int fd) override { return std::make_unique<DescriptorWatch>(io, fd); }
    std::shared_ptr<void>& Slot(const void* owner) override { return slots[owner]; }
    void Post(std::function<void()> fn) override { asio::post(io, std::move(fn)); }

    asio::io_context io;
    std::map<const void*, std::shared_ptr<void>> slots; // this loop's thread only, then the stopping thread
};

EventLoop* EventLoop::Current() { return currentLoop; }

// One event loop per thread, each connection on one of them for its whole life: no strand, and no thread wakes
// another to go on with a connection's next step.
class HttpListener::Engine {
public:
    Engine(std::size_t loopCount, std::size_t workerCount) : workers(workerCount) {
        for (std::size_t i = 0; i < loopCount; ++i) loops.push_back(std::make_unique<LoopThread>());
        acceptor.emplace(loops.front()->io);
        acceptRetry.emplace(loops.front()->io);
    }
    ~Engine() {
        acceptRetry.reset();
        acceptor.reset();
        workers.join();
        loops.clear(); // the handlers still queued on them count themselves off below
    }

    asio::io_context& NextLoop() { return loops[nextLoop++ % loops.size()]->io; }

    std::vector<std::unique_ptr<LoopThread>> loops;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptRetry;
    asio::thread_pool workers;
    std::vector<std::thread> threads;
    std::size_t nextLoop = 0; // the acceptor's loop only
    std::atomic<bool> stopping{false};
    std::atomic<bool> draining{false}; // no longer accepting; every answer closes its connection
    // Requests handed to a worker, or answering later (a query or a commit under way), whose answer is not written
    // yet.
    std::atomic<int> inFlight{0};
    std::atomic<int> answeringLater{0}; // those of them answering later
};

class HttpListener::Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpListener& owner, tcp::socket socket)
        : owner_(owner), options_(owner.options_), stream_(std::move(socket)),
          buffer_(options_.maxHeaderBytes + 64 * 1024) {
        ++owner_.connections_;
        beast::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        // If the client has already gone, the lookup fails and peer_ stays empty.
        if (!ec) peer_ = remote.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }
    ~Session() { --owner_.connections_; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Run() {
        // Run is called on the acceptor's loop, so the first step is moved to the connection's
        // own. It cannot happen in the constructor, because shared_from_this needs an owning
        // shared_ptr.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
    }

private:
    Engine& engine() { return *owner_.engine_; }

    // Between requests the connection waits for the first byte of the next one under the idle deadline; the
    // head deadline starts with that byte.
    void WaitForRequest() {
        if (engine().stopping) return Close();
        path_.clear();
        requestId_.clear();
        parser_.emplace();
        parser_->header_limit(std::uint32_t(options_.maxHeaderBytes));
        parser_->body_limit(std::uint64_t(options_.maxBodyBytes));
        if (buffer_.size() > 0) return ReadHead();
        stream_.expires_after(options_.idleTimeout);
        stream_.async_read_some(buffer_.prepare(2048),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->buffer_.commit(n);
                                    if (ec) return self->Close();
                                    self->ReadHead();
                                });
    }

    void ReadHead() {
        stream_.expires_after(options_.headTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHead(ec); });
    }

    void OnHead(beast::error_code ec) {
        if (ec == http::error::body_limit) return Refuse(413, "request body too large");
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return Refuse(431, "request head too large");
        if (ec && IsDisconnect(ec)) return Close();
        if (ec) return Refuse(400, "malformed request: " + ec.message());
        const auto& req = parser_->get();
        std::size_t fields = 0;
        for (auto it = req.begin(); it != req.end(); ++it) ++fields;
        if (fields > options_.maxHeaderCount) return Refuse(431, "too many header fields");

        const std::string_view target(req.target().data(), req.target().size());
        const auto q = target.find('?');
        path_ = std::string(target.substr(0, q));
        query_ = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));
        method_ = std::string(req.method_string());
        const auto given = req["X-Request-Id"];
        requestId_ = RequestIdFor(std::string_view(given.data(), given.size()));
        if (const int status = owner_.RouteStatus(method_, path_)) {
            if (owner_.observer_) owner_.observer_(path_, status);
            if (owner_.meter_) owner_.meter_->Refused(path_, status);
            std::string allow;
            if (status == 405) allow = owner_.posts_.count(path_) ? "POST" : "GET";
            // Nothing of the body is wanted: the connection stays open only when there is none to skip.
            return Respond(status, status == 404 ? "no such function\n" : "method not allowed\n", kPlainText,
                           parser_->is_done() && req.keep_alive(), allow);
        }
        if (const auto length = parser_->content_length(); length && *length > options_.maxBodyBytes)
            return Refuse(413, "request body too large");
        const auto expect = req[http::field::expect];
        if (!parser_->is_done() && beast::iequals(expect, "100-continue")) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(options_.writeTimeout);
            return asio::async_write(stream_, asio::buffer(kContinue),
                                     [self = shared_from_this()](beast::error_code wec, std::size_t) {
                                         if (wec) return self->Close();
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        // A request without a body is complete after its head.
        if (parser_->is_done()) return Handle();
        stream_.expires_after(options_.bodyTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            // A chunked body declares no length up front, so its size is found out only while
            // reading.
            if (ec == http::error::body_limit) return self->Refuse(413, "request body too large");
            if (ec && IsDisconnect(ec)) return self->Close();
            if (ec) return self->Refuse(400, "malformed request: " + ec.message());
            self->Handle();
        });
    }

    // A quick handler runs here on the event loop unless it defers; any other runs on a worker, and its answer is
    // written from this connection's loop.
    void Handle() {
        if (engine().stopping) return Close();
        stream_.expires_never();
        started_ = std::chrono::steady_clock::now();
        if (owner_.meter_) owner_.meter_->Started();
        if (owner_.IsQuick(method_, path_)) {
            LaterTaker later(*this);
            std::optional<Answer> answer = Run(true, &later);
            if (answer) return Respond(std::move(*answer), KeepAlive());
            if (later.Taken()) return; // FinishLater answers
        }
        ++engine().inFlight;
        asio::post(engine().workers, [self = shared_from_this()] {
            Answer answer = *self->Run(false);
            asio::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
                self->Respond(std::move(answer), self->KeepAlive());
                --self->engine().inFlight;
            });
        });
    }

    // The later answer of a quick request on this connection: taking it counts the request in flight until
    // FinishLater has answered it.
    class LaterTaker final : public LaterAnswer {
    public:
        explicit LaterTaker(Session& session) : session_(session) {}
        Later Take() override {
            taken_ = true;
            auto guard = std::make_shared<Guard>(session_.engine());
            return [self = session_.shared_from_this(), guard](std::exception_ptr failure, Answer answer) {
                asio::dispatch(self->stream_.get_executor(),
                               [self, guard, failure, answer = std::move(answer)]() mutable {
                                   guard->finished = true;
                                   self->FinishLater(failure, std::move(answer));
                               });
                guard->called = true;
                --self->engine().answeringLater; // this thread is done with the loop
            };
        }
        bool Taken() const override { return taken_; }

    private:
        // Counts the request until it is answered (inFlight) and until no thread but its loop will touch the loop for
        // it again (answeringLater); a Later dropped without a call (its loop stopped first) counts off as it goes.
        struct Guard {
            explicit Guard(Engine& engine) : e(engine) {
                ++e.inFlight;
                ++e.answeringLater;
            }
            ~Guard() {
                if (!called) --e.answeringLater;
                if (!finished) --e.inFlight;
            }
            Engine& e;
            bool called = false;
            bool finished = false;
        };
        Session& session_;
        bool taken_ = false;
    };

    void FinishLater(std::exception_ptr failure, Answer answer) {
        if (failure) answer = owner_.AnswerFor(failure, path_, requestId_);
        if (owner_.observer_) owner_.observer_(path_, answer.status);
        if (owner_.meter_) owner_.meter_->Finished(path_, answer.status, std::chrono::steady_clock::now() - started_);
        Respond(std::move(answer), KeepAlive());
        --engine().inFlight;
    }

    std::optional<Answer> Run(bool quick, LaterAnswer* later = nullptr) {
        const auto& req = parser_->get();
        const auto key = req["Idempotency-Key"];
        const auto acceptEncoding = req[http::field::accept_encoding];
        const auto ifNoneMatch = req[http::field::if_none_match];
        std::optional<Answer> answer =
            owner_.Dispatch(method_, path_,
                            Request{path_, Form(), query_, std::string_view(key.data(), key.size()), ClientAddress(),
                                    std::string_view(req.body()), requestId_,
                                    std::string_view(acceptEncoding.data(), acceptEncoding.size()),
                                    std::string_view(ifNoneMatch.data(), ifNoneMatch.size()), later},
                            quick);
        if (answer && owner_.observer_) owner_.observer_(path_, answer->status);
        if (answer && owner_.meter_)
            owner_.meter_->Finished(path_, answer->status, std::chrono::steady_clock::now() - started_);
        return answer;
    }

    // The peer, or behind a trusted load balancer the client it forwarded for (the last X-Forwarded-For entry,
    // which the balancer wrote itself); a missing or malformed entry leaves the balancer's address.
    std::string ClientAddress() const {
        const auto& proxies = owner_.options_.trustedProxies;
        if (proxies.empty() || std::find(proxies.begin(), proxies.end(), peer_) == proxies.end()) return peer_;
        const auto header = parser_->get()["X-Forwarded-For"];
        std::string_view forwarded(header.data(), header.size());
        // Entries before the last comma are whatever the client itself sent along. From "a, b"
        // this keeps " b", which is then trimmed to "b".
        if (const auto comma = forwarded.rfind(','); comma != std::string_view::npos)
            forwarded.remove_prefix(comma + 1);
        while (!forwarded.empty() && forwarded.front() == ' ') forwarded.remove_prefix(1);
        while (!forwarded.empty() && forwarded.back() == ' ') forwarded.remove_suffix(1);
        boost::system::error_code ec;
        const auto address = asio::ip::make_address(std::string(forwarded), ec);
        // Printing the parsed address gives one spelling for each address, so per-address limits
        // do not count variants of an IPv6 address apart.
        return ec ? peer_ : address.to_string();
    }

    bool KeepAlive() const { return parser_->get().keep_alive(); }

    // Answers a request that will not be handled and closes the connection after the answer.
    void Refuse(int status, std::string message) {
        if (owner_.meter_) owner_.meter_->Refused(path_, status);
        Respond(status, message + "\n", kPlainText, false);
    }

    void Respond(Answer answer, bool keepAlive) {
        Respond(answer.status, std::move(answer.body), answer.contentType, keepAlive, {}, &answer.headers);
    }

    void Respond(int status, std::string body, const std::string& contentType, bool keepAlive,
                 const std::string& allow = {},
                 const std::vector<std::pair<std::string, std::string>>* headers = nullptr) {
        keepAlive = keepAlive && !engine().stopping && !engine().draining;
        response_.emplace();
        response_->version(11);
        response_->result(unsigned(status));
        response_->set(http::field::content_type, contentType);
        if (!allow.empty()) response_->set(http::field::allow, allow);
        if (!requestId_.empty()) response_->set("X-Request-Id", requestId_);
        if (headers)
            for (const auto& [name, value] : *headers) response_->set(name, value);
        response_->body() = std::move(body);
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        if (method_ == "HEAD") response_->body().clear(); // the length stays that of the GET
        stream_.expires_after(options_.writeTimeout);
        http::async_write(stream_, *response_,
                          [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              self->response_.reset();
                              if (ec) return self->Close();
                              if (!keepAlive) return self->Linger();
                              self->WaitForRequest();
                          });
    }

    // After an answer that ends the connection, what the client still sends (the rest of a refused body) is read
    // and dropped until it stops, so that closing does not reset the connection while the client is still writing
    // and has not read the answer yet. Bounded three ways: lingerTime in all, lingerTimeout without a byte, and
    // lingerBytes.
    void Linger() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return Close();
        lingerEnd_ = std::chrono::steady_clock::now() + options_.lingerTime;
        buffer_.clear();
        DrainSome();
    }

    void DrainSome() {
        const auto left = lingerEnd_ - std::chrono::steady_clock::now();
        if (left <= decltype(left)::zero() || lingered_ >= options_.lingerBytes) return Close();
        stream_.expires_after(std::min<std::chrono::steady_clock::duration>(left, options_.lingerTimeout));
        buffer_.consume(buffer_.size());
        stream_.async_read_some(buffer_.prepare(32 * 1024),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->lingered_ += n;
                                    if (ec) return self->Close(); // the client is done (end of stream) or a bound hit
                                    self->DrainSome();
                                });
    }

    // Errors are ignored, as the peer may be gone already. No new operation is started, so the
    // session is destroyed once the last callback holding it ends.
    void Close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    HttpListener& owner_;
    const Options& options_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    std::string peer_, path_, query_, method_, requestId_;
    std::chrono::steady_clock::time_point started_{};
    std::size_t lingered_ = 0;
    std::chrono::steady_clock::time_point lingerEnd_;
};

HttpListener::HttpListener() : HttpListener(Options{}) {}
HttpListener::HttpListener(Options options) : options_(options) {}
// Sessions refer to the listener's options and counters, so all of them must be gone before its
// members are.
HttpListener::~HttpListener() { Stop(); }

void HttpListener::Post(const std::string& path, Handler handler, Runs runs) {
    // Registering a path again replaces its earlier handler.
    posts_[path] = Route{std::move(handler), runs == Runs::Quick};
}
void HttpListener::Get(const std::string& path, Handler handler, Runs runs) {
    gets_[path] = Route{std::move(handler), runs == Runs::Quick};
}

int HttpListener::RouteStatus(std::string_view method, std::string_view path) const {
    const std::string key(path);
    const bool post = posts_.count(key) > 0, get = gets_.count(key) > 0;
    if (!post && !get) return site_ && (method == "GET" || method == "HEAD") ? 0 : 404;
    if ((method == "POST" && post) || (method == "GET" && get)) return 0;
    return 405;
}

std::optional<Answer> HttpListener::Dispatch(std::string_view method, std::string_view path, const Request& raw,
                                             bool quick) const {
    if (const int status = RouteStatus(method, path))
        return Answer{status, status == 404 ? "no such function\n" : "method not allowed\n", kPlainText};
    const bool post = method == "POST";
    const auto table = post ? &posts_ : &gets_;
    const auto found = table->find(std::string(path));
    if (found == table->end()) { // the site's files (RouteStatus let only those through)
        try {
            return site_(raw);
        } catch (const std::exception& e) {
            if (log_) log_->Failure(e.what(), raw.requestId, std::string(path) + ": " + e.what());
            return Answer{500, "internal error\n", kPlainText};
        }
    }
    const Route& route = found->second;
    try {
        const Form form = post ? Form::Parse(raw.body) : Form();
        Request request{raw.path, form, raw.query, raw.idempotencyKey, raw.peer, raw.body, raw.requestId};
        request.later = quick ? raw.later : nullptr;
        Answer answer = route.handler(request);
        if (raw.later && raw.later->Taken()) return std::nullopt;
        return answer;
    } catch (const NeedsWorker&) {
        if (quick) return std::nullopt;
        if (log_) log_->Failure("deferred on a worker", raw.requestId, std::string(path) + ": deferred on a worker");
        return Answer{500, "internal error\n", kPlainText};
    } catch (...) {
        if (quick && raw.later && raw.later->Taken()) return std::nullopt; // its Later answers, whatever came after
        return AnswerFor(std::current_exception(), path, raw.requestId);
    }
}

Answer HttpListener::AnswerFor(std::exception_ptr failure, std::string_view path, std::string_view requestId) const {
    try {
        std::rethrow_exception(failure);
    } catch (const RequestError& e) {
        return Answer{e.Status(), std::string(e.what()) + "\n", kPlainText};
    } catch (const StoreUnavailable& e) {
        // An outage fails every request until it ends: one line per interval, and the count.
        if (meter_) meter_->StoreUnavailable();
        if (log_) log_->Failure("the database is not available", requestId, std::string(path) + ": " + e.what());
        return Answer{503, "the database is not available; try again later\n", kPlainText};
    } catch (const std::exception& e) {
        if (log_) log_->Failure(e.what(), requestId, std::string(path) + ": " + e.what());
        return Answer{500, "internal error\n", kPlainText};
    } catch (...) {
        if (log_) log_->Failure("unknown failure", requestId, std::string(path) + ": unknown failure");
        return Answer{500, "internal error\n", kPlainText};
    }
}

std::vector<std::string> HttpListener::Paths() const {
    std::vector<std::string> paths;
    for (const auto* table : {&posts_, &gets_}) {
        for (const auto& [path, route] : *table) paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

bool HttpListener::OnEventLoop() { return onEventLoop; }

bool HttpListener::IsQuick(std::string_view method, std::string_view path) const {
    // Any method but POST looks in the GET table; Handle asks only after RouteStatus has accepted
    // the pair.
    const auto& table = method == "POST" ? posts_ : gets_;
    const auto it = table.find(std::string(path));
    return it != table.end() && it->second.quick;
}

int HttpListener::Start(const std::string& host, int port) {
    if (engine_) throw std::runtime_error("the listener is already running");
    auto engine = std::make_unique<Engine>(std::max<std::size_t>(1, options_.ioThreads),
                                           std::max<std::size_t>(1, options_.threads));
    try {
        beast::error_code ec;
        const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
        if (ec) throw std::runtime_error(ec.message());
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
        auto& acceptor = *engine->acceptor;
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(4096);
        port_ = acceptor.local_endpoint().port();
    } catch (const std::exception&) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    }
    engine_ = std::move(engine);
    Accept();
    for (auto& loop : engine_->loops) {
        engine_->threads.emplace_back([&loop] {
            onEventLoop = true;
            currentLoop = loop.get();
            auto guard = asio::make_work_guard(loop->io);
            loop->io.run();
        });
    }
    return port_;
}

void HttpListener::Accept() {
    Engine& e = *engine_;
    e.acceptor->async_accept(e.NextLoop(), [this, &e](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || e.stopping) return;
        if (ec && e.draining) return;
        if (ec) {
            // Out of descriptors (or another passing fault): try again shortly instead of spinning.
            e.acceptRetry->expires_after(std::chrono::milliseconds(10));
            e.acceptRetry->async_wait([this](beast::error_code wec) {
                if (!wec) Accept();
            });
            return;
        }
        if (connections_.load() >= options_.maxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<Session>(*this, std::move(socket))->Run();
        }
        if (!e.draining) Accept(); // a connection accepted as the drain began is still served
    });
}

void HttpListener::Drain(std::chrono::milliseconds grace) {
    if (!engine_) return;
    Engine& e = *engine_;
    e.draining = true;
    asio::post(e.loops.front()->io, [&e] {
        beast::error_code ec;
        e.acceptor->close(ec);
        e.acceptRetry->cancel();
    });
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (connections_.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Stop();
}

void HttpListener::Stop() {
    if (!engine_) return;
    Engine& e = *engine_;
    e.stopping = true;
    asio::post(e.loops.front()->io, [&e] {
        beast::error_code ec;
        e.acceptor->close(ec);
        e.acceptRetry->cancel();
    });
    e.workers.join(); // every handler that started has finished
    // Their answers are written by the event loops; give them a moment to send them.
    for (int i = 0; i < 1000 && e.inFlight.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& loop : e.loops) loop->io.stop();
    for (auto& t : e.threads) t.join();
    for (auto& loop : e.loops) loop->slots.clear(); // their watches still need the loop's reactor
    // A later answer may come from another thread (a store's committing thread) and post to its loop, so the loops
    // outlive every one still to come; each comes once its commit has ended one way or the other. Should one never
    // come, the loops are left behind rather than freed under it.
    for (int i = 0; i < 60000 && e.answeringLater.load() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (e.answeringLater.load() > 0) {
        (void)engine_.release();
        return;
    }
    engine_.reset();
}

} // namespace TosswayServer

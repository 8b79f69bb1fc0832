#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "server/http/Form.h"

namespace httplib {
class Server;
}

namespace TosswayServer {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/x-msgpack";
};

struct Request {
    std::string_view path;  // "/Android/User/GetUserData"
    const Form& form;       // the decoded body (empty for a GET)
    std::string_view query; // the raw query text of a GET, empty otherwise
};

// The HTTP side: cpp-httplib, tuned (no Nagle, a fixed pool of workers, long keep-alive), with one exact
// path per function instead of regex routes. Handlers run on the pool's threads.
class HttpListener {
public:
    using Handler = std::function<Answer(const Request&)>;
    // Called after every answered request with its path and status; nothing identifying an account.
    using RequestObserver = std::function<void(std::string_view path, int status)>;

    struct Options {
        std::size_t threads = 64;
        std::size_t maxBodyBytes = 64 * 1024; // a larger body answers 413 unread
    };

    HttpListener();
    explicit HttpListener(Options options);
    ~HttpListener(); // stops
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    void Post(const std::string& path, Handler handler); // routes are fixed before Start
    void Get(const std::string& path, Handler handler);
    void SetObserver(RequestObserver observer) { observer_ = std::move(observer); }
    void SetErrorLog(std::function<void(const std::string&)> log) { errorLog_ = std::move(log); }

    // Binds host:port (0 = a free port) and serves on a background thread; returns the bound port.
    // Throws std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    void Stop(); // idempotent; returns after the serving thread has ended
    int Port() const { return port_; }

private:
    Answer Dispatch(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& query);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::unordered_map<std::string, Handler> posts_;
    std::unordered_map<std::string, Handler> gets_;
    RequestObserver observer_;
    std::function<void(const std::string&)> errorLog_;
    std::thread thread_;
    int port_ = 0;
    int listenSocket_ = -1; // set while binding
};

} // namespace TosswayServer

#pragma once
// Test servers on 127.0.0.1 and a frame pump for the transport tests.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/routine/Task.h"
#include "net/WebRequest.h"

namespace NetTest {

struct Received {
    std::string path;
    std::string body;
    std::string contentType;
    std::multimap<std::string, std::string> params; // the form as the server decodes it
    std::string idempotencyKey;                     // the Idempotency-Key header, empty when absent
};

struct Reply {
    int status = 200;
    std::string body;
    int delayMs = 0;
};

// An HTTP server that records every POST and answers each path with the reply set for it (or the default).
class HttpServer {
public:
    // keepAlive false: one request per connection, so stop() never waits for a kept-alive connection's read
    // time-out.
    explicit HttpServer(bool keepAlive = false) {
        server_.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(
                    {req.path, req.body, req.get_header_value("Content-Type"), {req.params.begin(), req.params.end()},
                     req.get_header_value("Idempotency-Key")});
                const auto it = replies_.find(req.path);
                reply = it != replies_.end() ? it->second : defaultReply_;
            }
            if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            res.status = reply.status;
            res.set_content(reply.body, "application/octet-stream");
        });
        server_.set_keep_alive_max_count(keepAlive ? 1000000 : 1);
        server_.set_tcp_nodelay(true);
        // httplib serves each connection on one pool thread for as long as it stays open; a pool as small as
        // the default lets idle kept-alive connections starve new ones for seconds.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpServer() {
        server_.stop();
        thread_.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void SetReply(Reply reply) {
        std::lock_guard lock(mutex_);
        defaultReply_ = std::move(reply);
    }
    void SetReplyFor(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::map<std::string, Reply> replies_;
    Reply defaultReply_;
};

// A TCP server that answers every connection with the same raw bytes and closes it: for answers no HTTP
// server library would send.
class RawServer {
public:
    explicit RawServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) break;
                char buffer[4096];
                ::recv(client, buffer, sizeof buffer, 0); // the request; its content does not matter
                if (!answer_.empty()) ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
                ::shutdown(client, SHUT_RDWR);
                ::close(client);
            }
        });
    }
    ~RawServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on which nothing listens: bound, read and released.
inline int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Runs frames until the task completes; fails the test if that takes more than 'limit' of wall time.
template <class T>
void RunUntilDone(const Engine::Task<T>& task, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!task.IsCompleted()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the request did not complete";
        Engine::Runtime::Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The failure text of a completed task, or "" when it succeeded.
template <class T>
std::string FailureOf(const Engine::Task<T>& task) {
    try {
        task.Result();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Every transport test starts reachable, without lockstep, with nothing in flight.
class TransportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::Instance().SetForcedNotReachable(false);
        Lumo4::Network::WebRequest::SetLockstep(false);
    }
    void TearDown() override {
        Lumo4::Network::WebRequest::AbortAll();
        Engine::Runtime::Frame(1.0 / 60.0); // deliver the aborts
        Engine::Application::Instance().SetForcedNotReachable(false);
        Lumo4::Network::WebRequest::SetLockstep(false);
    }
};

} // namespace NetTest

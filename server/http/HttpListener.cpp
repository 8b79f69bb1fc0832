#include "server/http/HttpListener.h"

#include <httplib.h>

#include <sys/socket.h>

#include <stdexcept>

namespace TosswayServer {

HttpListener::HttpListener() : HttpListener(Options{}) {}

HttpListener::HttpListener(Options options) : options_(options), server_(std::make_unique<httplib::Server>()) {
    const std::size_t threads = options_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(1000000);
    server_->set_keep_alive_timeout(5); // also bounds how long Stop() waits for idle clients
    server_->set_read_timeout(30, 0);
    server_->set_write_timeout(30, 0);
    server_->set_payload_max_length(options_.maxBodyBytes);
    // httplib listens with a backlog of 5, which drops SYNs of a burst of new connections (1 s tails);
    // the listening socket is remembered here and given a real backlog once bound.
    server_->set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    // One catch-all route per method: the body has been read by then (it has not in httplib's pre-routing
    // hook), and the exact path is looked up in a hash table instead of trying a regex per function.
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        std::string query;
        if (req.method == "GET") {
            const auto q = req.target.find('?');
            if (q != std::string::npos) query = req.target.substr(q + 1);
        }
        Answer answer = Dispatch(req.method, req.path, req.body, query);
        res.status = answer.status;
        res.set_content(std::move(answer.body), answer.contentType.c_str());
        if (observer_) observer_(req.path, answer.status);
    };
    server_->Post(".*", handle);
    server_->Get(".*", handle);
}

HttpListener::~HttpListener() { Stop(); }

void HttpListener::Post(const std::string& path, Handler handler) { posts_[path] = std::move(handler); }
void HttpListener::Get(const std::string& path, Handler handler) { gets_[path] = std::move(handler); }

Answer HttpListener::Dispatch(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& query) {
    const auto& table = method == "POST" ? posts_ : gets_;
    if (method != "POST" && method != "GET") return {405, "method not allowed\n", "text/plain; charset=utf-8"};
    const auto it = table.find(path);
    if (it == table.end()) return {404, "no such function\n", "text/plain; charset=utf-8"};
    try {
        const Form form = method == "POST" ? Form::Parse(body) : Form();
        return it->second(Request{path, form, query});
    } catch (const RequestError& e) {
        return {e.Status(), std::string(e.what()) + "\n", "text/plain; charset=utf-8"};
    } catch (const std::exception& e) {
        if (errorLog_) errorLog_(path + ": " + e.what());
        return {500, "internal error\n", "text/plain; charset=utf-8"};
    }
}

int HttpListener::Start(const std::string& host, int port) {
    if (thread_.joinable()) throw std::runtime_error("the listener is already running");
    const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    port_ = bound;
    if (listenSocket_ >= 0) ::listen(listenSocket_, 4096);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the loop runs would be lost, so Start returns only once it runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void HttpListener::Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

} // namespace TosswayServer

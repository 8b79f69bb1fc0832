// The web build's transport: the browser's fetch(), driven from the frame loop like the desktop's libcurl.
//
// The browser runs each request; its answer (or failure) is handed back between frames and kept until the next
// poll, which delivers every finished request in the order it was sent. The request is the desktop's: a form
// POST (or a GET), the Idempotency-Key header when given, the same time-out over the whole exchange, the same
// answer size limit, and an HTTP status of 400 or more reported as the same status line. A page cannot block:
// its lockstep is kept by the page's frame loop instead, which starts no frame while AnswersDue() (so a request
// sent in frame k is delivered in frame k+1, as a headless run's are).
//
// fetch() rather than emscripten_fetch: this toolchain's emscripten_fetch runs on XMLHttpRequest, which cannot
// send a request with keep-alive, and the uploads made while the page is being left need exactly that.
#include "net/Transport.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/routine/MainThread.h"

// Starts one request; its end is reported through tossway_fetch_done with the same id. status 0 is a failure
// before any answer, with error naming it.
EM_JS(void, tossway_fetch_start,
      (int id, int post, const char* url, const char* body, int bodyLength, const char* key, int timeoutMs,
       int keepalive, double maxBytes),
      {
          const headers = {};
          if (post) headers["Content-Type"] = "application/x-www-form-urlencoded";
          const idempotencyKey = UTF8ToString(key);
          if (idempotencyKey) headers["Idempotency-Key"] = idempotencyKey;
          const controller = new AbortController();
          const init = {
              method : post ? "POST" : "GET",
              headers : headers,
              cache : "no-store",
              credentials : "same-origin",
              keepalive : !!keepalive
          };
          // A request that must outlive the page has no signal of the page's: Chromium cancels it with the page.
          if (!keepalive) init.signal = controller.signal;
          if (post) init.body = HEAPU8.slice(body, body + bodyLength);
          const target = UTF8ToString(url);
          let timedOut = false;
          const timer = setTimeout(function() {
              timedOut = true;
              controller.abort();
          }, timeoutMs);
          const finish = function(status, bytes, error) {
              clearTimeout(timer);
              const length = bytes ? bytes.length : 0;
              const data = _malloc(Math.max(1, length));
              if (length) HEAPU8.set(bytes, data);
              const text = _malloc(lengthBytesUTF8(error) + 1);
              stringToUTF8(error, text, lengthBytesUTF8(error) + 1);
              _tossway_fetch_done(id, status, data, length, text);
              _free(data);
              _free(text);
          };
          fetch(target, init)
              .then(function(response) {
                  const declared = Number(response.headers.get("Content-Length") || 0);
                  if (declared > maxBytes) {
                      controller.abort();
                      finish(0, null, "the answer is larger than " + maxBytes + " bytes");
                      return;
                  }
                  return response.arrayBuffer().then(function(buffer) {
                      if (buffer.byteLength > maxBytes)
                          finish(0, null, "the answer is larger than " + maxBytes + " bytes");
                      else
                          finish(response.status, new Uint8Array(buffer), "");
                  });
              })
              .catch(function(e) {
                  if (timedOut)
                      finish(0, null, "Operation timed out after " + timeoutMs + " milliseconds");
                  else
                      finish(0, null, "Could not connect to the server (" + (e && e.message ? e.message : e) + ")");
              });
      });

namespace Lumo4::Network::detail {
namespace {

constexpr std::size_t DefaultMaxAnswerBytes = 64u << 20;

std::string HttpErrorText(long code) {
    static const std::unordered_map<long, std::string_view> phrases = {
        {400, "Bad Request"},        {401, "Unauthorized"},         {403, "Forbidden"},
        {404, "Not Found"},          {405, "Method Not Allowed"},   {408, "Request Timeout"},
        {409, "Conflict"},           {413, "Payload Too Large"},    {429, "Too Many Requests"},
        {500, "Internal Server Error"}, {501, "Not Implemented"},   {502, "Bad Gateway"},
        {503, "Service Unavailable"}, {504, "Gateway Timeout"},
    };
    std::string text = "HTTP/1.1 " + std::to_string(code);
    if (const auto it = phrases.find(code); it != phrases.end()) {
        text += ' ';
        text += it->second;
    }
    return text;
}

class FetchTransport final : public Engine::FrameSystem {
public:
    static FetchTransport& Instance() {
        static FetchTransport* transport = [] {
            auto* t = new FetchTransport();
            Engine::Runtime::AddSystem(t, 1000);
            return t;
        }();
        return *transport;
    }

    Engine::Task<Transfer> Send(const std::string& url, const std::string& body, int timeoutSeconds, bool post,
                                const std::string& idempotencyKey) {
        auto request = std::make_unique<Request>();
        request->id = ++lastId_;
        request->url = url;
        request->body = body;
        request->timeoutSeconds = timeoutSeconds;
        request->post = post;
        request->idempotencyKey = idempotencyKey;
        auto task = request->completion.GetTask();
        inFlight_.push_back(std::move(request));
        StartNext();
        return task;
    }

    // From the browser, between frames: the request is finished and waits for the next poll.
    void Done(int id, int status, const std::uint8_t* data, int length, const char* error) {
        const auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [id](const auto& r) { return r->id == id; });
        if (it == inFlight_.end()) return; // aborted meanwhile
        Request& r = **it;
        r.transfer.responseCode = status;
        r.transfer.body.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        if (status == 0) r.transfer.error = *error ? error : "the request failed";
        else if (status >= 400) r.transfer.error = HttpErrorText(status);
        r.finished = true;
        StartNext();
    }

    void OnPoll() override { Deliver(); }

    // Delivers what has finished, in the order it was sent; a page cannot wait for the rest.
    bool Flush() {
        Deliver();
        Engine::MainThread::Drain();
        return inFlight_.empty();
    }

    void AbortAll(const std::string& why) {
        auto requests = std::move(inFlight_);
        inFlight_.clear();
        for (auto& r : requests) r->completion.SetException(std::make_exception_ptr(std::runtime_error(why)));
    }

    std::size_t InFlightCount() const { return inFlight_.size(); }
    bool AnswersDue() const {
        return std::any_of(inFlight_.begin(), inFlight_.end(), [](const auto& r) { return !r->finished; });
    }

    bool keepAlive_ = false;
    bool lockstep_ = false;
    std::size_t maxAnswerBytes_ = DefaultMaxAnswerBytes;

private:
    struct Request {
        int id = 0;
        std::string url, body, idempotencyKey;
        int timeoutSeconds = 0;
        bool post = false;
        bool started = false, finished = false;
        Transfer transfer;
        Engine::TaskCompletionSource<Transfer> completion;
    };

    // Starts what waits to be sent: everything at once, or in lockstep one request at a time in the order sent,
    // as the desktop's lockstep sends them over one connection, so the server sees a frame's requests in the
    // same order on every run.
    void StartNext() {
        for (auto& r : inFlight_) {
            if (r->started) {
                if (lockstep_ && !r->finished) return;
                continue;
            }
            r->started = true;
            tossway_fetch_start(r->id, r->post ? 1 : 0, r->url.c_str(), r->body.data(), static_cast<int>(r->body.size()),
                                r->idempotencyKey.c_str(), r->timeoutSeconds * 1000, keepAlive_ ? 1 : 0,
                                static_cast<double>(maxAnswerBytes_));
            std::string().swap(r->body);
            if (lockstep_) return;
        }
    }

    // Every finished request, in the order they were sent (as the desktop's transport delivers them).
    void Deliver() {
        std::vector<std::unique_ptr<Request>> ready;
        for (auto it = inFlight_.begin(); it != inFlight_.end();) {
            if ((*it)->finished) {
                ready.push_back(std::move(*it));
                it = inFlight_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& r : ready) r->completion.SetResult(std::move(r->transfer));
    }

    int lastId_ = 0;
    std::vector<std::unique_ptr<Request>> inFlight_; // in sending order
};

} // namespace

Engine::Task<Transfer> SendPost(const std::string& url, std::string body, int timeoutSeconds,
                                const std::string& idempotencyKey) {
    return FetchTransport::Instance().Send(url, body, timeoutSeconds, true, idempotencyKey);
}
Engine::Task<Transfer> SendGet(const std::string& url, int timeoutSeconds) {
    return FetchTransport::Instance().Send(url, {}, timeoutSeconds, false, {});
}

void SetLockstep(bool enabled) { FetchTransport::Instance().lockstep_ = enabled; }
bool IsLockstep() { return FetchTransport::Instance().lockstep_; }
bool AnswersDue() { return FetchTransport::Instance().AnswersDue(); }
void SetLockstepTimeout(double) {}
void SetMaxAnswerBytes(std::size_t bytes) { FetchTransport::Instance().maxAnswerBytes_ = bytes; }
std::size_t InFlightCount() { return FetchTransport::Instance().InFlightCount(); }
void AbortAll(const std::string& why) { FetchTransport::Instance().AbortAll(why); }
bool Flush(double) { return FetchTransport::Instance().Flush(); }
void SetKeepAlive(bool enabled) { FetchTransport::Instance().keepAlive_ = enabled; }

} // namespace Lumo4::Network::detail

extern "C" EMSCRIPTEN_KEEPALIVE void tossway_fetch_done(int id, int status, const std::uint8_t* data, int length,
                                                        const char* error) {
    Lumo4::Network::detail::FetchTransport::Instance().Done(id, status, data, length, error);
}

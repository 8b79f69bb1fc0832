#include "net/Transport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <curl/curl.h>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Runtime.h"
#include "engine/routine/MainThread.h"

namespace Lumo4::Network::detail {
namespace {

constexpr std::size_t DefaultMaxAnswerBytes = 64u << 20;

std::string_view ReasonPhrase(long code) {
    switch (code) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return {};
    }
}

// The status line as the error text of an HTTP error status. The server's own reason phrase is not used:
// it is outside text and goes into logs.
std::string HttpErrorText(long code) {
    std::string text = "HTTP/1.1 " + std::to_string(code);
    if (const auto phrase = ReasonPhrase(code); !phrase.empty()) {
        text += ' ';
        text += phrase;
    }
    return text;
}

class CurlTransport final : public Engine::FrameSystem {
public:
    static CurlTransport& Instance() {
        // Never destroyed: the frame loop keeps a pointer to it, and pending requests must not be failed
        // from static destructors after the main thread's queue is gone.
        static CurlTransport* transport = [] {
            auto* t = new CurlTransport();
            // Last among the end-of-frame systems, so the lockstep wait also covers what they send.
            Engine::Runtime::AddSystem(t, 1000);
            return t;
        }();
        return *transport;
    }

    // A POST of body, or a GET (body ignored) when post is false. idempotencyKey, when not empty, is sent as the
    // Idempotency-Key header.
    Engine::Task<Transfer> Send(const std::string& url, std::string body, int timeoutSeconds, bool post = true,
                                const std::string& idempotencyKey = {}) {
        auto request = std::make_unique<Request>();
        request->body = std::move(body);
        request->sequence = ++lastSequence_;
        request->sentFrame = Engine::Time::FrameCount();
        request->maxAnswerBytes = maxAnswerBytes_;
        request->easy = curl_easy_init();
        if (!request->easy) throw std::runtime_error("curl_easy_init failed");
        CURL* easy = request->easy;
        request->headers = curl_slist_append(nullptr, "Expect:");
        if (!idempotencyKey.empty())
            request->headers = curl_slist_append(request->headers, ("Idempotency-Key: " + idempotencyKey).c_str());
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        if (post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tossway");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::OnWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->maxAnswerBytes));
        curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
        if (const CURLMcode mc = curl_multi_add_handle(multi_, easy); mc != CURLM_OK)
            throw std::runtime_error(std::string("curl_multi_add_handle: ") + curl_multi_strerror(mc));
        auto task = request->completion.GetTask();
        inFlight_.push_back(std::move(request));
        Perform(); // connect now rather than at the next poll
        return task;
    }

    void OnPoll() override {
        Perform();
        Collect();
        Deliver();
    }

    void OnEndFrame() override {
        if (!lockstep_) return;
        const auto deadline = std::chrono::steady_clock::now() + lockstepTimeout_;
        for (;;) {
            Perform();
            Collect();
            if (inFlight_.empty()) return;
            if (std::chrono::steady_clock::now() >= deadline) {
                Engine::Log::Error("WebRequest: lockstep wait gave up with " + std::to_string(inFlight_.size()) +
                                   " request(s) unanswered");
                return;
            }
            curl_multi_poll(multi_, nullptr, 0, 20, nullptr);
        }
    }

    // Runs the transport (and the continuations it wakes, which may send more) until nothing is in flight or
    // the time is up. No frames run any more, so in lockstep the drain goes in rounds instead: every request in
    // flight is answered, then all answers are delivered in the order they were sent, and what their
    // continuations send makes the next round. The server then sees the same requests in the same order
    // whatever the machine's load.
    bool Flush(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const bool lockstep = lockstep_;
        lockstep_ = false; // Deliver's frame rule
        for (;;) {
            Perform();
            Collect();
            if (!lockstep || inFlight_.empty()) {
                Deliver();
                Engine::MainThread::Drain();
            }
            if (inFlight_.empty() && finished_.empty()) break;
            if (std::chrono::steady_clock::now() >= deadline) break;
            if (!inFlight_.empty()) curl_multi_poll(multi_, nullptr, 0, 20, nullptr);
        }
        lockstep_ = lockstep;
        return inFlight_.empty() && finished_.empty();
    }

    void AbortAll(const std::string& why) {
        auto requests = std::move(inFlight_);
        inFlight_.clear();
        for (auto& r : finished_) requests.push_back(std::move(r));
        finished_.clear();
        for (auto& r : requests) {
            curl_multi_remove_handle(multi_, r->easy);
            r->completion.SetException(std::make_exception_ptr(std::runtime_error(why)));
        }
        // Closing the cached connections lets a server that is shutting down finish at once instead of waiting
        // out our idle keep-alive connections.
        curl_multi_cleanup(multi_);
        multi_ = curl_multi_init();
        ApplyConnectionLimit();
    }

    // In lockstep the requests of a frame go one after another over a single connection, so the server sees
    // them in the order they were sent and a headless run repeats exactly; otherwise a burst waits inside
    // libcurl for one of a few connections instead of opening one each (a small listen backlog on the server
    // turns a burst of new connections into SYN retries of a second or more).
    void ApplyConnectionLimit() {
        if (multi_) curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, lockstep_ ? 1L : 6L);
    }

    std::size_t InFlightCount() const { return inFlight_.size() + finished_.size(); }
    bool AnswersDue() const { return !inFlight_.empty(); }

    bool lockstep_ = false;
    std::chrono::milliseconds lockstepTimeout_{120'000};
    std::size_t maxAnswerBytes_ = DefaultMaxAnswerBytes;

private:
    struct Request {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        std::string answer;
        std::size_t maxAnswerBytes = 0;
        bool answerTooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        CURLcode result = CURLE_OK;
        std::uint64_t sequence = 0;
        std::uint64_t sentFrame = 0;
        Engine::TaskCompletionSource<Transfer> completion;

        ~Request() {
            if (easy) curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
        }

        static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
            auto* self = static_cast<Request*>(user);
            const size_t length = size * count;
            if (length > self->maxAnswerBytes - self->answer.size()) {
                self->answerTooLarge = true;
                return 0; // aborts the transfer with CURLE_WRITE_ERROR
            }
            self->answer.append(data, length);
            return length;
        }

        std::string ErrorText() const {
            if (answerTooLarge || result == CURLE_FILESIZE_EXCEEDED)
                return "the answer is larger than " + std::to_string(maxAnswerBytes) + " bytes";
            if (result != CURLE_OK) return errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(result);
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            if (code >= 400) return HttpErrorText(code);
            return {};
        }
    };

    CurlTransport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        if (!multi_) throw std::runtime_error("curl_multi_init failed");
        ApplyConnectionLimit();
    }

    void Perform() {
        int running = 0;
        if (const CURLMcode mc = curl_multi_perform(multi_, &running); mc != CURLM_OK)
            Engine::Log::Error(std::string("WebRequest: curl_multi_perform: ") + curl_multi_strerror(mc));
    }

    // Moves every transfer that libcurl reports done from inFlight_ to finished_.
    void Collect() {
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result; // msg is invalid once the handle is removed
            curl_multi_remove_handle(multi_, easy);
            auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                                   [easy](const std::unique_ptr<Request>& r) { return r->easy == easy; });
            if (it == inFlight_.end()) continue;
            (*it)->result = result;
            finished_.push_back(std::move(*it));
            inFlight_.erase(it);
        }
    }

    void Deliver() {
        if (finished_.empty()) return;
        const std::uint64_t frame = Engine::Time::FrameCount();
        std::vector<std::unique_ptr<Request>> ready;
        for (auto it = finished_.begin(); it != finished_.end();) {
            // In lockstep a request is delivered in the frame after the one it was sent in, never earlier,
            // even when the answer arrived before this frame's poll.
            if (!lockstep_ || (*it)->sentFrame < frame) {
                ready.push_back(std::move(*it));
                it = finished_.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
        for (auto& r : ready) {
            Transfer transfer;
            curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &transfer.responseCode);
            transfer.error = r->ErrorText();
            transfer.body = std::move(r->answer);
            r->completion.SetResult(std::move(transfer));
        }
    }

    CURLM* multi_ = nullptr;
    std::uint64_t lastSequence_ = 0;
    std::vector<std::unique_ptr<Request>> inFlight_;
    std::vector<std::unique_ptr<Request>> finished_; // done, waiting for their delivery frame
};

} // namespace

Engine::Task<Transfer> SendPost(const std::string& url, std::string body, int timeoutSeconds,
                                const std::string& idempotencyKey) {
    return CurlTransport::Instance().Send(url, std::move(body), timeoutSeconds, true, idempotencyKey);
}

Engine::Task<Transfer> SendGet(const std::string& url, int timeoutSeconds) {
    return CurlTransport::Instance().Send(url, {}, timeoutSeconds, false);
}

void SetLockstep(bool enabled) {
    CurlTransport& t = CurlTransport::Instance();
    t.lockstep_ = enabled;
    t.ApplyConnectionLimit();
}
bool IsLockstep() { return CurlTransport::Instance().lockstep_; }

void SetLockstepTimeout(double seconds) {
    CurlTransport::Instance().lockstepTimeout_ = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

void SetMaxAnswerBytes(std::size_t bytes) { CurlTransport::Instance().maxAnswerBytes_ = bytes; }
std::size_t InFlightCount() { return CurlTransport::Instance().InFlightCount(); }
bool AnswersDue() { return CurlTransport::Instance().AnswersDue(); }
void AbortAll(const std::string& why) { CurlTransport::Instance().AbortAll(why); }
bool Flush(double seconds) {
    return CurlTransport::Instance().Flush(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
}

} // namespace Lumo4::Network::detail

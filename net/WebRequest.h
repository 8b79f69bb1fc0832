#pragma once
// One form POST to the game server, completed on the main thread as a Task.
//
// Failures complete the task with a WebRequestException whose what() is one of these texts:
//   "ネットワークに繋がっていません。"                       the platform reports no reachability; nothing is sent
//   "Url:" url ", Error:" error form                        the request could not be sent or awaited, or its
//                                                           answer is not the record asked for
//   "Url:" url ", request.error:" error form                 the client reported an error: no connection,
//                                                           time-out, an HTTP status of 400 or more
// where form is ToString(formFields) of the fields that were sent. Nothing is ever thrown to the caller
// synchronously. Main thread only.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/routine/Task.h"
#include "net/FormFields.h"
#include "net/records/RecordCodec.h"

namespace Lumo4::Network {

// A request that finished without an error text; it belongs to the caller.
struct WebResponse {
    std::string url;
    long responseCode = 0;
    std::string data; // the answer body, unexamined
};

class WebRequestException : public std::runtime_error {
public:
    explicit WebRequestException(const std::string& message, long responseCode = 0, std::string body = {},
                                 bool unanswered = false)
        : std::runtime_error(message), responseCode_(responseCode), body_(std::move(body)), unanswered_(unanswered) {}
    long ResponseCode() const { return responseCode_; } // 0 unless the server answered with an error status
    const std::string& Body() const { return body_; }   // the answer of an error status, for diagnosis only
    // No answer came at all: the network is not reachable, the connection failed or timed out. A refusal, an
    // error status and an answer that does not decode are answers.
    bool Unanswered() const { return unanswered_; }
    static bool Unanswered(const std::exception_ptr& error); // the same for a caught failure; false when null

private:
    long responseCode_;
    std::string body_;
    bool unanswered_;
};

class WebRequest {
public:
    static constexpr int DefaultTimeout = 30; // seconds
    static constexpr std::string_view NotReachableMessage = "ネットワークに繋がっていません。";

    // Absent fields are dropped before sending (the form is a copy; the caller's is not touched). A timeout
    // below 1 second is taken as DefaultTimeout, so no request can wait forever.
    // idempotencyKey, when not empty, goes with the request as its Idempotency-Key header (IdempotencyKey.h).
    static Engine::Task<WebResponse> PostAsync(std::string url, std::optional<FormFields> formFields, int timeout,
                                               std::string idempotencyKey = {});
    static Engine::Task<WebResponse> PostAsync(std::string url, int timeout = DefaultTimeout);
    // A plain GET of url (the query already in it), failing with the same texts (form part empty).
    static Engine::Task<WebResponse> GetAsync(std::string url, int timeout = DefaultTimeout);

    // As above, then the whole body decoded as one T. A nil body is an absent record, not an error. The
    // success is logged as "Url:" url form ", Json:" json (without the JSON for a UserRegisterMpo, whose
    // generate_id must not reach a log).
    template <class T>
    static Engine::Task<std::optional<T>> PostAsync(std::string url, std::optional<FormFields> formFields, int timeout,
                                                    std::string idempotencyKey = {});
    template <class T>
    static Engine::Task<std::optional<T>> PostAsync(std::string url, int timeout = DefaultTimeout) {
        return PostAsync<T>(std::move(url), std::nullopt, timeout);
    }

    // ", name:value" for each present field but generate_id, which no log text carries; "" for no form.
    static std::string ToString(const std::optional<FormFields>& formFields);

    // Headless runs with the embedded server: block at the end of each frame until every request in flight is
    // answered, so a request sent in frame k completes in frame k+1. The wait gives up after
    // SetLockstepTimeout seconds (default 120) and logs an error.
    static void SetLockstep(bool enabled);
    static bool IsLockstep();
    static void SetLockstepTimeout(double seconds);

    // Answers longer than this fail with a client error text instead of growing without bound (default 64 MiB).
    static void SetMaxAnswerBytes(std::size_t bytes);
    static std::size_t InFlightCount();
    // Fails every request in flight with the "Url:{0}, Error:{1}{2}" form (shutdown, tests).
    static void AbortAll();
    // At exit: lets the requests in flight (and those their continuations send) finish, for at most 'seconds';
    // true when none was left. In lockstep it keeps the lockstep order (rounds: all answered, then all delivered
    // in the order sent), so a headless run's last requests repeat exactly too.
    static bool Flush(double seconds);

    // The message texts, shared with ControllerBase.
    static std::string ErrorMessage(std::string_view url, std::string_view error, std::string_view formText);
    static std::string RequestErrorMessage(std::string_view url, std::string_view error, std::string_view formText);

private:
    static void LogAnswer(std::string_view url, std::string_view formText, std::string_view body, bool withJson);
};

template <class T>
Engine::Task<std::optional<T>> WebRequest::PostAsync(std::string url, std::optional<FormFields> formFields, int timeout,
                                                     std::string idempotencyKey) {
    if (formFields) formFields->RemoveAbsent();
    const std::string formText = ToString(formFields);
    WebResponse response = co_await PostAsync(url, std::move(formFields), timeout, std::move(idempotencyKey));
    std::optional<T> record;
    try {
        record = TosswayWebAPI::ServerShared::DecodeOptional<T>(response.data);
        LogAnswer(url, formText, response.data, !std::is_same_v<T, TosswayWebAPI::ServerShared::User::UserRegisterMpo>);
    } catch (const std::exception& e) {
        throw WebRequestException(ErrorMessage(url, e.what(), formText));
    }
    co_return record;
}

} // namespace Lumo4::Network

/*
 * Sends POST and GET requests through the transport and turns the outcome into a WebResponse or a
 * WebRequestException. Both coroutines check reachability first, then await the transfer, then
 * look at its error text. The typed PostAsync in the header builds on the plain one and decodes
 * its body. The lockstep, abort and flush calls pass straight to the transport, whose state is
 * shared by the whole process.
 */
#include "net/WebRequest.h"

#include "engine/platform/Application.h"
#include "net/Transport.h"

namespace Lumo4::Network {

// Rethrowing gives access to the type behind the exception_ptr; a null pointer or another
// exception type ends in false.
bool WebRequestException::Unanswered(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const WebRequestException& e) {
        return e.Unanswered();
    } catch (...) {}
    return false;
}

Engine::Task<WebResponse> WebRequest::PostAsync(std::string url, std::optional<FormFields> formFields, int timeout,
                                                std::string idempotencyKey) {
    if (Engine::Application::Instance().InternetReachability() == Engine::NetworkReachability::NotReachable)
        throw WebRequestException(std::string(NotReachableMessage), 0, {}, true);
    FormFields form = formFields ? std::move(*formFields) : FormFields();
    form.RemoveAbsent();
    const std::string formText = ToString(form);
    if (timeout < 1) timeout = DefaultTimeout;

    // Declared outside the try so the error check can follow it: a WebRequestException thrown
    // inside would be caught as std::exception and wrapped in a second "Url:" message.
    detail::Transfer transfer;
    try {
        // url and idempotencyKey go by reference; as by-value parameters they live in this
        // coroutine's frame and so outlast the await.
        auto pending = detail::SendPost(url, form.Encode(), timeout, idempotencyKey);
        transfer = co_await pending;
    } catch (const std::exception& e) {
        throw WebRequestException(ErrorMessage(url, e.what(), formText));
    }
    // An error with status 503 keeps its status and body and counts as answered; an error with
    // status 0 counts as unanswered.
    if (!transfer.error.empty()) {
        throw WebRequestException(RequestErrorMessage(url, transfer.error, formText), transfer.responseCode,
                                  std::move(transfer.body), transfer.responseCode == 0);
    }
    co_return WebResponse{std::move(url), transfer.responseCode, std::move(transfer.body)};
}

Engine::Task<WebResponse> WebRequest::GetAsync(std::string url, int timeout) {
    if (Engine::Application::Instance().InternetReachability() == Engine::NetworkReachability::NotReachable)
        throw WebRequestException(std::string(NotReachableMessage), 0, {}, true);
    if (timeout < 1) timeout = DefaultTimeout;
    detail::Transfer transfer;
    try {
        auto pending = detail::SendGet(url, timeout);
        transfer = co_await pending;
    } catch (const std::exception& e) {
        throw WebRequestException(ErrorMessage(url, e.what(), ""));
    }
    if (!transfer.error.empty())
        throw WebRequestException(RequestErrorMessage(url, transfer.error, ""), transfer.responseCode,
                                  std::move(transfer.body), transfer.responseCode == 0);
    co_return WebResponse{std::move(url), transfer.responseCode, std::move(transfer.body)};
}

Engine::Task<WebResponse> WebRequest::PostAsync(std::string url, int timeout) {
    return PostAsync(std::move(url), FormFields(), timeout);
}

std::string WebRequest::ToString(const std::optional<FormFields>& formFields) {
    std::string text;
    if (!formFields) return text;
    for (const auto& [name, value] : formFields->Fields()) {
        // The comma leads each pair so the text can follow a url or error directly: ball_id "7"
        // gives ", ball_id:7".
        if (name == "generate_id" || !value) continue;
        text += ", ";
        text += name;
        text += ':';
        text += *value;
    }
    return text;
}

void WebRequest::SetLockstep(bool enabled) { detail::SetLockstep(enabled); }
bool WebRequest::IsLockstep() { return detail::IsLockstep(); }
void WebRequest::SetLockstepTimeout(double seconds) { detail::SetLockstepTimeout(seconds); }
void WebRequest::SetMaxAnswerBytes(std::size_t bytes) { detail::SetMaxAnswerBytes(bytes); }
std::size_t WebRequest::InFlightCount() { return detail::InFlightCount(); }
// The awaiting coroutines see a failed task, which their catch blocks turn into the ", Error:"
// form.
void WebRequest::AbortAll() { detail::AbortAll("the request was aborted"); }
bool WebRequest::Flush(double seconds) { return detail::Flush(seconds); }

std::string WebRequest::ErrorMessage(std::string_view url, std::string_view error, std::string_view formText) {
    std::string message = "Url:";
    message += url;
    message += ", Error:";
    message += error;
    message += formText;
    return message;
}

std::string WebRequest::RequestErrorMessage(std::string_view url, std::string_view error, std::string_view formText) {
    std::string message = "Url:";
    message += url;
    message += ", request.error:";
    message += error;
    message += formText;
    return message;
}

// The typed PostAsync calls this after decoding, inside the same try, so an exception from ToJson
// also reaches the caller in the ", Error:" form.
void WebRequest::LogAnswer(std::string_view url, std::string_view formText, std::string_view body, bool withJson) {
    std::string line = "Url:";
    line += url;
    line += formText;
    if (withJson) {
        line += ", Json:";
        line += TosswayWebAPI::ServerShared::ToJson(body);
    }
    Engine::Log::Debug(line);
}

} // namespace Lumo4::Network

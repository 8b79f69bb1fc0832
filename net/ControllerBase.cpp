/*
 * Forms the address of a server function and hands it to WebRequest together with the form. The
 * constructor settles the part shared by all functions, and each post appends its function name to
 * that. Both posts that drop the answer run through one static coroutine, with or without a key.
 */
#include "net/ControllerBase.h"

#include "net/Platform.h"

namespace Lumo4::Network {
namespace {

// Copies the pieces between matches in a single pass, so the joined result is not searched again:
// "UserController" gives "User", while "ConControllertroller" gives "Controller".
std::string AreaName(std::string_view className) {
    constexpr std::string_view word = "Controller";
    std::string area;
    std::size_t pos = 0;
    while (pos < className.size()) {
        const std::size_t hit = className.find(word, pos);
        if (hit == std::string_view::npos) {
            area += className.substr(pos);
            break;
        }
        area += className.substr(pos, hit - pos);
        pos = hit + word.size();
    }
    return area;
}

} // namespace

ControllerBase::ControllerBase(std::string_view baseUrl, std::string_view controllerClassName)
    : url(std::string(baseUrl) + "/" + std::string(PlatformName(RunningPlatform)) + "/" +
          AreaName(controllerClassName)) {}

std::string ControllerBase::FunctionUrl(std::string_view functionName) const {
    std::string full = url;
    full += '/';
    full += functionName;
    return full;
}

Engine::Task<WebResponse> ControllerBase::PostAsync(std::string_view functionName, std::optional<FormFields> formFields,
                                                    int timeout) const {
    return WebRequest::PostAsync(FunctionUrl(functionName), std::move(formFields), timeout);
}

Engine::Task<void> ControllerBase::PostIgnoringAnswer(std::string_view functionName, FormFields formFields) const {
    return PostIgnoringAnswerAsync(FunctionUrl(functionName), std::move(formFields), WebRequest::DefaultTimeout);
}

Engine::Task<void> ControllerBase::PostChangeIgnoringAnswer(std::string_view functionName, FormFields formFields,
                                                            const IdempotencyKey& key) const {
    // The key's text is copied into the coroutine's own string, so the caller's key need not
    // outlive this call.
    return PostIgnoringAnswerAsync(FunctionUrl(functionName), std::move(formFields), WebRequest::DefaultTimeout,
                                   key.Text());
}

// The parameters are values because the coroutine's frame must own them across the wait;
// references could dangle once the caller returns. Only the response is dropped: an exception from
// the request is not caught here and reaches whoever awaits the task.
Engine::Task<void> ControllerBase::PostIgnoringAnswerAsync(std::string url, FormFields formFields, int timeout,
                                                           std::string idempotencyKey) {
    co_await WebRequest::PostAsync(std::move(url), std::move(formFields), timeout, std::move(idempotencyKey));
}

} // namespace Lumo4::Network

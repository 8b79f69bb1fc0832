#pragma once
// The base of every server API controller: posts to "<base>/<platform>/<area>/<function>", where the area is
// the concrete controller's class name with every "Controller" removed (UserController -> User).
//
// A controller holds only its address. Every operation copies what it needs into the task it returns, so the
// controller may be destroyed while the task is still running.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Task.h"
#include "net/FormFields.h"
#include "net/IdempotencyKey.h"
#include "net/WebRequest.h"

namespace Lumo4::Network {

class ControllerBase {
public:
    ControllerBase(std::string_view baseUrl, std::string_view controllerClassName);
    virtual ~ControllerBase() = default;

    const std::string url; // without a trailing slash

    Engine::Task<WebResponse> PostAsync(std::string_view functionName,
                                        std::optional<FormFields> formFields = std::nullopt,
                                        int timeout = WebRequest::DefaultTimeout) const;
    template <class T>
    Engine::Task<std::optional<T>> PostAsync(std::string_view functionName,
                                             std::optional<FormFields> formFields = std::nullopt,
                                             int timeout = WebRequest::DefaultTimeout) const {
        return WebRequest::PostAsync<T>(FunctionUrl(functionName), std::move(formFields), timeout);
    }

    std::string FunctionUrl(std::string_view functionName) const; // no escaping of the name

protected:
    // For the operations whose callers use the record: a nil answer fails with the "Url:{0}, Error:{1}{2}"
    // form like any other answer that is not a T, instead of handing the caller a record that is not there.
    template <class T>
    Engine::Task<T> PostRecord(std::string_view functionName, FormFields formFields) const {
        return PostRecordAsync<T>(FunctionUrl(functionName), std::move(formFields), WebRequest::DefaultTimeout);
    }
    // For the operations whose answer body is ignored.
    Engine::Task<void> PostIgnoringAnswer(std::string_view functionName, FormFields formFields) const;
    // The same for the operations that change the account: the key goes with the request (IdempotencyKey.h).
    template <class T>
    Engine::Task<T> PostChange(std::string_view functionName, FormFields formFields, const IdempotencyKey& key) const {
        return PostRecordAsync<T>(FunctionUrl(functionName), std::move(formFields), WebRequest::DefaultTimeout,
                                  key.Text());
    }
    Engine::Task<void> PostChangeIgnoringAnswer(std::string_view functionName, FormFields formFields,
                                                const IdempotencyKey& key) const;

    // A task that has already failed with 'error' (an argument that must not be posted).
    template <class T>
    static Engine::Task<T> Failed(std::exception_ptr error) {
        Engine::TaskCompletionSource<T> source;
        source.SetException(std::move(error));
        return source.GetTask();
    }

private:
    template <class T>
    static Engine::Task<T> PostRecordAsync(std::string url, FormFields formFields, int timeout,
                                           std::string idempotencyKey = {}) {
        formFields.RemoveAbsent();
        const std::string formText = WebRequest::ToString(formFields);
        std::optional<T> record =
            co_await WebRequest::PostAsync<T>(url, std::move(formFields), timeout, std::move(idempotencyKey));
        if (!record) {
            throw WebRequestException(WebRequest::ErrorMessage(
                url, "the answer is nil where a " + std::string(T::kName) + " was expected", formText));
        }
        co_return std::move(*record);
    }
    static Engine::Task<void> PostIgnoringAnswerAsync(std::string url, FormFields formFields, int timeout,
                                                      std::string idempotencyKey = {});
};

} // namespace Lumo4::Network

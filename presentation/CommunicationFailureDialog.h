#pragma once
// The communication-failure dialog of the Game scene, for the server calls the player started (a purchase, a
// claim, a reward). A call that fails opens it; Retry sends the same requests again, with the same
// Idempotency-Keys, so a request the server applied before its answer was lost is answered from the server's
// record instead of being applied twice; the close button gives the failure back to the caller, which leaves
// the game as it was (nothing spent, nothing granted). Background uploads never open it.
//
// One dialog per scene: the scene's content builds it (inactive) and wires Retry and Close to the two calls
// below. While one call waits on it, a second failing call waits for the same answer. Main thread only.
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Task.h"

namespace Engine {
class GameObject;
}

// The failure of a call whose dialog the player closed; what() is the call's own failure.
class CommunicationDeclined : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommunicationFailureDialog final : public Engine::Component {
public:
    // The open scene's dialog, or null (a scene without one: failures go straight back to the callers). The
    // scene's content names it (it is built inactive, so it wakes only when first shown); it is null again once
    // its scene is gone.
    static CommunicationFailureDialog* Current();
    static void SetCurrent(CommunicationFailureDialog* dialog);

    // Shows the dialog; true once Retry is pressed, false once it is closed or the scene goes away.
    Engine::Task<bool> Ask();
    void Retry(); // the Retry button
    void Close(); // the close button
    bool IsAsking() const { return !waiting_.empty(); }

    // Runs call(); each time it fails, asks the player and runs it again on Retry. Throws the last failure as
    // CommunicationDeclined once the dialog is closed, or unchanged when there is no dialog to ask or the task
    // was cancelled. 'overlay' (may be empty) hides the caller's loading overlay while the dialog is up and
    // shows it again for the retry. 'call' must send the same requests each time: it holds its keys.
    template <class T>
    static Engine::Task<T> WithRetry(std::function<Engine::Task<T>()> call, std::function<void(bool)> overlay = {});

    void OnDestroy() override;

private:
    void Answer(bool retry);

    std::vector<Engine::TaskCompletionSource<bool>> waiting_;
};

namespace CommunicationRetryDetail {
// Rethrows 'failure' when nobody can be asked or it is a cancellation; true when the player pressed Retry.
Engine::Task<bool> AskOrThrow(std::exception_ptr failure, const std::function<void(bool)>& overlay);
} // namespace CommunicationRetryDetail

template <class T>
Engine::Task<T> CommunicationFailureDialog::WithRetry(std::function<Engine::Task<T>()> call,
                                                      std::function<void(bool)> overlay) {
    for (;;) {
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                Engine::Task<void> attempt = call();
                co_await attempt;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) co_return;
        } else {
            std::optional<T> result;
            try {
                Engine::Task<T> attempt = call();
                result.emplace(co_await attempt);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) co_return std::move(*result);
        }
        co_await CommunicationRetryDetail::AskOrThrow(failure, overlay);
    }
}

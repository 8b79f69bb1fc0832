/*
 * Logs a task failure nobody has read, at most once per state, and resumes an awaiting coroutine
 * under its own scope.
 */
#include "engine/routine/Task.h"

#include "engine/base/Log.h"

namespace Engine::detail {

TaskStateBase::~TaskStateBase() { ReportFailureIfUnobserved(); }

void TaskStateBase::ReportFailureIfUnobserved() {
    if (!error || observed || reported) return;
    reported = true;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("unobserved task failure: ") + e.what());
    } catch (...) {
        Log::Error("unobserved task failure");
    }
}

void TaskStateBase::Fail(std::exception_ptr e) {
    error = std::move(e);
    done = true;
}

void TaskStateBase::ResumeWaiter(TaskStateBase& state) {
    Waiter* w = state.waiter;
    if (!w) return;
    // Unlink before resuming: the Waiter lives inside the resumed frame, which may already be
    // destroyed when resume() returns.
    state.waiter = nullptr;
    TaskScope::Use use(w->scope ? *w->scope : TaskScope::Process());
    w->handle.resume();
}

} // namespace Engine::detail

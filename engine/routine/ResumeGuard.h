#pragma once
// Internal: counts coroutine resumes in progress, so that a routine stopped from inside a running coroutine is
// destroyed later, never while it runs.
namespace Engine::detail {

class ResumeGuard {
public:
    ResumeGuard() { ++Depth(); }
    ~ResumeGuard() { --Depth(); }
    ResumeGuard(const ResumeGuard&) = delete;
    ResumeGuard& operator=(const ResumeGuard&) = delete;
    static int& Depth();
};

} // namespace Engine::detail

/*
 * Post() fills one queue under the mutex, PostResume() fills the other without it, and Drain()
 * empties both in rounds. Since HasPending() also reads the unlocked queue, it belongs on the main
 * thread too.
 */
#include "engine/routine/MainThread.h"

#include <deque>
#include <mutex>
#include <vector>

#include "engine/routine/ResumeGuard.h"
#include "engine/routine/Task.h"

namespace Engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> foreign; // from other threads
    std::deque<std::shared_ptr<detail::TaskStateBase>> resumes;
};

Queue& Q() {
    static Queue queue;
    return queue;
}

} // namespace

void MainThread::Post(std::function<void()> action) {
    std::lock_guard lock(Q().mutex);
    Q().foreign.push_back(std::move(action));
}

void MainThread::PostResume(std::shared_ptr<detail::TaskStateBase> state) { Q().resumes.push_back(std::move(state)); }

bool MainThread::HasPending() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return !q.resumes.empty() || !q.foreign.empty();
}

std::size_t MainThread::Drain() {
    Queue& q = Q();
    std::size_t ran = 0;
    // Bounded: something that keeps posting from its own continuation cannot hold the frame forever.
    for (int round = 0; round < 64; ++round) {
        std::vector<std::function<void()>> foreign;
        {
            std::lock_guard lock(q.mutex);
            // Swapping lets the actions run with the mutex released, so they can call Post()
            // without deadlock; what they post waits for the next round.
            foreign.swap(q.foreign);
        }
        if (foreign.empty() && q.resumes.empty()) break;
        for (auto& action : foreign) {
            detail::ResumeGuard guard;
            action();
            ++ran;
        }
        std::deque<std::shared_ptr<detail::TaskStateBase>> resumes;
        // Taken after the actions, so resumes they queue run in this same round.
        resumes.swap(q.resumes);
        for (auto& state : resumes) {
            detail::ResumeGuard guard;
            detail::TaskStateBase::ResumeWaiter(*state);
            ++ran;
        }
    }
    // Work left after 64 rounds stays queued for the next call.
    return ran;
}

} // namespace Engine

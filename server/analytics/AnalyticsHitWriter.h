#pragma once
// Writes the collector's hits to the store in batches on a thread of its own, so a hit costs its handler a
// queue push instead of a commit: the writer takes whatever has queued, commits it in one transaction, and
// repeats. A hit is therefore stored a commit after its 200 (a few milliseconds); a crash loses at most the
// hits of the batch being written. Stop() and Flush() write everything queued before they return.
#include <condition_variable>
#include <functional>
#include <string>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/Store.h"

namespace TosswayServer {

class AnalyticsHitWriter {
public:
    static constexpr std::size_t kDefaultMaxQueued = 200000; // beyond it a hit is refused (503)

    explicit AnalyticsHitWriter(Store& store, std::size_t maxQueued = kDefaultMaxQueued);
    ~AnalyticsHitWriter(); // Stop()
    AnalyticsHitWriter(const AnalyticsHitWriter&) = delete;
    AnalyticsHitWriter& operator=(const AnalyticsHitWriter&) = delete;

    bool Add(StoredAnalyticsHit hit); // false when the queue is full: the hit is not kept
    void Flush();                     // returns once every hit added before the call is committed (or failed)
    void Stop();                      // Flush, then ends the thread; idempotent

    void SetErrorLog(std::function<void(const std::string&)> log) { errorLog_ = std::move(log); }

private:
    void Run();

    Store& store_;
    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;    // the writer: hits queued, or stop
    std::condition_variable written_; // Flush: a batch was written
    std::vector<StoredAnalyticsHit> queue_;
    std::uint64_t added_ = 0, written_count_ = 0;
    bool stop_ = false;
    bool ended_ = false; // the thread has written its last batch
    std::function<void(const std::string&)> errorLog_;
    std::thread thread_;
};

} // namespace TosswayServer

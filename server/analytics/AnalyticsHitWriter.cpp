/*
 * Queues hits in memory for one background thread, which swaps the whole queue out and stores it
 * with the mutex released. Running totals of hits added and written tell Flush when its hits are
 * through.
 */
#include "server/analytics/AnalyticsHitWriter.h"

namespace TosswayServer {

AnalyticsHitWriter::AnalyticsHitWriter(Store& store, std::size_t maxQueued)
    : store_(store), maxQueued_(maxQueued), thread_([this] { Run(); }) {}

AnalyticsHitWriter::~AnalyticsHitWriter() { Stop(); }

bool AnalyticsHitWriter::Add(StoredAnalyticsHit hit) {
    {
        std::lock_guard lock(mutex_);
        if (stop_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(hit));
        ++added_;
    }
    wake_.notify_one();
    return true;
}

void AnalyticsHitWriter::Flush() {
    std::unique_lock lock(mutex_);
    // With 10 added and 7 written it waits for 10; later hits do not prolong the wait.
    const std::uint64_t target = added_;
    wake_.notify_one();
    written_.wait(lock, [&] { return written_count_ >= target || ended_; });
}

void AnalyticsHitWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void AnalyticsHitWriter::Run() {
    std::vector<StoredAnalyticsHit> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        // Stop takes effect only once the queue is empty, so hits already accepted are still
        // handed to the store.
        if (queue_.empty() && stop_) {
            ended_ = true;
            written_.notify_all();
            return;
        }
        batch.swap(queue_);
        lock.unlock();
        try {
            store_.InsertAnalyticsHits(batch);
        } catch (const std::exception& e) {
            if (errorLog_) errorLog_(std::string("analytics hits not stored: ") + e.what());
        }
        const std::size_t n = batch.size();
        batch.clear();
        lock.lock();
        // A failed batch counts as well, or Flush would wait for it forever.
        written_count_ += n;
        written_.notify_all();
    }
}

} // namespace TosswayServer

/*
 * Refills a bucket lazily from the time since its last visit, so no timer runs; one mutex guards
 * the table for both public methods.
 */
#include "server/http/RateLimiter.h"

#include <algorithm>

namespace TosswayServer {

double RateLimiter::Refilled(const Bucket& b, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - b.updated).count();
    // With burst 60 and 1 token per second, a bucket at 10 tokens holds 30 after 20 seconds. A
    // `now` earlier than the last update adds nothing.
    return std::min(limits_.burst, b.tokens + std::max(0.0, seconds) * limits_.perSecond);
}

bool RateLimiter::Take(std::string_view address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(address));
    if (it == buckets_.end()) {
        if (buckets_.size() >= limits_.maxAddresses) {
            for (auto b = buckets_.begin(); b != buckets_.end();) {
                b = Refilled(b->second, now) >= limits_.burst ? buckets_.erase(b) : std::next(b);
            }
            if (buckets_.size() >= limits_.maxAddresses) buckets_.clear();
        }
        it = buckets_.emplace(std::string(address), Bucket{limits_.burst, now}).first;
    }
    Bucket& b = it->second;
    b.tokens = Refilled(b, now);
    b.updated = now;
    // The refill is already stored, so fractions earned between refused calls add up.
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

std::size_t RateLimiter::Addresses() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

} // namespace TosswayServer

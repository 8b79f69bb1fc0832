#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace TosswayServer {

// A limit per client address, asked before work that must not run without bound (registrations, hits).
class AddressLimiter {
public:
    virtual ~AddressLimiter() = default;
    virtual bool Take(std::string_view address) = 0; // one token; false when the address's bucket is empty (429)
    virtual bool Blocks() const { return false; }     // Take waits for a database (never on the event loop)
};

// Token buckets per client address, in this process's memory: each address may spend `burst` requests at once and
// earns `perSecond` more every second, up to `burst`. The table holds at most `maxAddresses` buckets; when it is
// full, the buckets that have refilled (their addresses gone quiet) are dropped, and if none has, the whole table
// is dropped: an address forgotten that way starts again with a full bucket, never with less. Thread-safe.
class RateLimiter final : public AddressLimiter {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        double burst = 60;
        double perSecond = 1;
        std::size_t maxAddresses = 100000;
    };

    explicit RateLimiter(Limits limits) : limits_(limits) {}

    // Takes one token of the address; false when its bucket is empty (the caller answers 429).
    bool Take(std::string_view address) override { return Take(address, Clock::now()); }
    bool Take(std::string_view address, Clock::time_point now);
    std::size_t Addresses() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    double Refilled(const Bucket& b, Clock::time_point now) const;

    Limits limits_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace TosswayServer

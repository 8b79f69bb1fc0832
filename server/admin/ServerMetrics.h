#pragma once
// The server's metrics in Prometheus' text exposition format (version 0.0.4), served on the admin address as
// /metrics. Requests are counted by function and status, with a latency histogram per function; the function
// label is one of the routed paths fixed at start ("User/Register", "collect", ...) or "other", so no client
// can grow the label set. Counting is a few relaxed atomic additions per request, from any thread, into one of a
// few shards picked per thread, so threads counting the same function do not pass one cache line between them;
// a scrape sums the shards.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/ServerCounters.h"
#include "server/http/HttpListener.h"
#include "server/store/Store.h"

namespace TosswayServer {

class ServerMetrics final : public RequestMeter {
public:
    // paths: every routed path of the players' listener ("/Android/User/Register", "/collect").
    explicit ServerMetrics(const std::vector<std::string>& paths);

    void Started() override;
    void Finished(std::string_view path, int status, std::chrono::steady_clock::duration elapsed) override;
    void Refused(std::string_view path, int status) override;
    void StoreUnavailable() override;

    ServerCounters& Counters() { return counters_; }

    // What the text shows beside the counters, read when it is made.
    struct Gauges {
        Store* store = nullptr;                    // transactions, retries, the pool
        std::function<std::size_t()> connections; // players' connections open now
        std::function<bool()> storeUp;             // the database answers now
    };
    std::string Render(const Gauges& gauges) const;

    static std::string FunctionOf(std::string_view path); // "/Android/User/Register" -> "User/Register"
    static constexpr std::array<double, 14> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                     0.1,    0.25,  0.5,    1,     2.5,  5,     10}; // seconds

private:
    static constexpr std::array<int, 13> kStatuses{200, 400, 403, 404, 405, 409, 413, 422, 429, 431, 500, 503, 0};
    static constexpr std::size_t kShards = 8;
    struct alignas(64) Shard {
        std::array<std::atomic<std::uint64_t>, kStatuses.size()> byStatus{}; // last: any other status
        std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> buckets{}; // not cumulative; last: +Inf
        std::atomic<std::uint64_t> micros{0};                                  // summed latency
        std::atomic<std::int64_t> inFlight{0};                                 // started minus finished
    };
    using Function = std::array<Shard, kShards>;
    Function& Of(std::string_view path);
    static std::size_t StatusIndex(int status);
    static Shard& Mine(Function& f); // the calling thread's shard

    std::map<std::string, Function, std::less<>> functions_; // fixed after construction; "other" included
    Function* other_ = nullptr;
    std::atomic<std::uint64_t> storeUnavailable_{0};
    ServerCounters counters_;
    std::chrono::system_clock::time_point started_;
};

} // namespace TosswayServer

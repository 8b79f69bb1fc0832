/*
 * Counts requests as they pass and writes the counts out as metrics text. The constructor fixes
 * the set of functions; from then on the map is only looked up, so counting and rendering take no
 * lock. Finished undoes the in-flight step of Started, so the two must come in pairs, while
 * Refused stands alone and adds only a status. Render reads the counters while other threads may
 * still move them, so one text can mix figures from slightly different moments.
 */
#include "server/admin/ServerMetrics.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace TosswayServer {
namespace {

// Seventeen significant digits let a reader get back the same double. 'labels' comes already
// formatted as name="value" pairs; when it is empty the braces are left out too.
void Line(std::string& out, const std::string& name, const std::string& labels, double value) {
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", value);
    out += name;
    if (!labels.empty()) out += "{" + labels + "}";
    out += ' ';
    out += number;
    out += '\n';
}
// Keeps every digit of a counter, where a double is exact only up to 2^53. An int or bool converts
// equally well to either overload and would not compile, hence the casts to std::uint64_t in
// Render.
void Line(std::string& out, const std::string& name, const std::string& labels, std::uint64_t value) {
    out += name;
    if (!labels.empty()) out += "{" + labels + "}";
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}
// Goes once before the samples of its metric; a name with many label sets still gets a single HELP
// and TYPE pair.
void Head(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

// Resident and virtual size of this process, from /proc/self/statm (pages).
std::pair<std::uint64_t, std::uint64_t> ProcessMemory() {
    // The first two fields are the total and the resident size, in that order, and the pair
    // returned has them the other way round. With pages of 4096 bytes, 1000 resident pages give
    // 4096000. If the file cannot be read both stay 0.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return {resident * page, size * page};
}

} // namespace

ServerMetrics::ServerMetrics(const std::vector<std::string>& paths) : started_(std::chrono::system_clock::now()) {
    // The entries are built in place because atomics can be neither copied nor moved. Two paths
    // that shorten to the same name share one entry.
    for (const auto& p : paths) functions_.try_emplace(FunctionOf(p));
    // A std::map does not move its nodes, so this pointer stays good for the life of the map.
    other_ = &functions_.try_emplace("other").first->second;
}

ServerMetrics::Shard& ServerMetrics::Mine(Function& f) {
    // Threads are numbered as they first count something, and each keeps its number modulo 8 for
    // all functions. The ninth thread shares shard 0 with the first, which stays correct because
    // the additions are atomic.
    static std::atomic<std::size_t> threads{0};
    thread_local const std::size_t shard = threads.fetch_add(1, std::memory_order_relaxed) % kShards;
    return f[shard];
}

std::string ServerMetrics::FunctionOf(std::string_view path) {
    // "/Android/" is 9 characters long. Other paths lose only their leading slash, so "/collect"
    // becomes "collect".
    if (path.rfind("/Android/", 0) == 0) path.remove_prefix(9);
    else if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(path);
}

// Must shorten a path exactly as FunctionOf does, or a routed path would miss its entry and be
// counted under "other". It works on the view, and the map's std::less<> compares without building
// a string.
ServerMetrics::Function& ServerMetrics::Of(std::string_view path) {
    if (path.rfind("/Android/", 0) == 0) path.remove_prefix(9);
    else if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto it = functions_.find(path);
    return it != functions_.end() ? it->second : *other_;
}

std::size_t ServerMetrics::StatusIndex(int status) {
    // Stops before the last slot, which takes whatever matched nothing: 404 gives index 3, 302
    // gives 12.
    for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
        if (kStatuses[i] == status) return i;
    }
    return kStatuses.size() - 1;
}

// In flight is counted on "other"'s shards: Started does not know the function yet, and only the sum counts.
void ServerMetrics::Started() { Mine(*other_).inFlight.fetch_add(1, std::memory_order_relaxed); }

void ServerMetrics::Finished(std::string_view path, int status, std::chrono::steady_clock::duration elapsed) {
    // May run on another thread than Started did, so a single shard can go below zero; that is why
    // the count is signed.
    Mine(*other_).inFlight.fetch_sub(1, std::memory_order_relaxed);
    Shard& f = Mine(Of(path));
    f.byStatus[StatusIndex(status)].fetch_add(1, std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Finds the first bound that is not below the time. 0.003 s goes to index 3 (0.005), and so
    // does exactly 0.005, as the bounds are inclusive; anything over 10 s ends at index 14, the
    // +Inf bucket.
    std::size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    f.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    f.micros.fetch_add(std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()),
                       std::memory_order_relaxed);
}

// Leaves the histogram alone, so a function's status counts can add up to more than its duration
// count.
void ServerMetrics::Refused(std::string_view path, int status) {
    Mine(Of(path)).byStatus[StatusIndex(status)].fetch_add(1, std::memory_order_relaxed);
}

void ServerMetrics::StoreUnavailable() { storeUnavailable_.fetch_add(1, std::memory_order_relaxed); }

std::string ServerMetrics::Render(const Gauges& gauges) const {
    std::string out;
    out.reserve(64 * 1024);
    auto label = [](const std::string& function) { return "function=\"" + function + "\""; };

    Head(out, "tossway_requests_total", "counter", "Requests answered, by function and HTTP status.");
    std::uint64_t refusedByLimit = 0;
    // 'field' picks one atomic of a shard and must return it by reference, since an atomic cannot
    // be copied.
    auto sum = [](const Function& f, auto field) {
        std::uint64_t total = 0;
        for (const Shard& shard : f) total += field(shard).load(std::memory_order_relaxed);
        return total;
    };
    for (const auto& [name, f] : functions_) {
        for (std::size_t i = 0; i < kStatuses.size(); ++i) {
            const std::uint64_t n = sum(f, [i](const Shard& x) -> const auto& { return x.byStatus[i]; });
            // The refusals total further down is made from these same counts, over all functions,
            // and so needs no counter of its own.
            if (kStatuses[i] == 429) refusedByLimit += n;
            // The 200 line is written even at zero, so every function shows up from the first
            // scrape; other statuses appear once they have occurred.
            if (n == 0 && kStatuses[i] != 200) continue;
            const std::string status = kStatuses[i] ? std::to_string(kStatuses[i]) : "other";
            Line(out, "tossway_requests_total", label(name) + ",status=\"" + status + "\"", n);
        }
    }
    Head(out, "tossway_request_duration_seconds", "histogram",
         "Time from a complete request to its answer, by function.");
    for (const auto& [name, f] : functions_) {
        // The buckets are read once into this copy. The bucket lines and the _count line both come
        // from it, so +Inf equals _count even while requests are being counted.
        std::array<std::uint64_t, kBuckets.size() + 1> counts{};
        std::uint64_t total = 0;
        for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
            counts[b] = sum(f, [b](const Shard& x) -> const auto& { return x.buckets[b]; });
            total += counts[b];
        }
        if (total == 0) continue; // a function never called has no latency to show
        // Each bucket line includes the ones below it: counts of 2, 3 and 1 are written as 2, 5
        // and 6.
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
            cumulative += counts[b];
            char le[32];
            if (b < kBuckets.size())
                std::snprintf(le, sizeof le, "%g", kBuckets[b]);
            else
                std::snprintf(le, sizeof le, "+Inf");
            Line(out, "tossway_request_duration_seconds_bucket", label(name) + ",le=\"" + le + "\"", cumulative);
        }
        // Microseconds to seconds: 2500000 becomes 2.5.
        Line(out, "tossway_request_duration_seconds_sum", label(name),
             double(sum(f, [](const Shard& x) -> const auto& { return x.micros; })) / 1e6);
        Line(out, "tossway_request_duration_seconds_count", label(name), cumulative);
    }
    Head(out, "tossway_requests_in_flight", "gauge", "Requests whose handler runs or waits now.");
    std::int64_t inFlight = 0;
    for (const Shard& shard : *other_) inFlight += shard.inFlight.load(std::memory_order_relaxed);
    // The shards are read one after another, so a finish may be seen without its start. Without
    // the clamp a sum of -1 would turn into a huge unsigned number.
    Line(out, "tossway_requests_in_flight", "", std::uint64_t(std::max<std::int64_t>(0, inFlight)));
    Head(out, "tossway_rate_limit_refusals_total", "counter",
         "Requests refused because their client address had used its rate limit (answered 429).");
    Line(out, "tossway_rate_limit_refusals_total", "", refusedByLimit);
    Head(out, "tossway_idempotent_replays_total", "counter",
         "State-changing requests answered from the answer kept under their Idempotency-Key, changing nothing.");
    Line(out, "tossway_idempotent_replays_total", "", counters_.replays.load());
    Head(out, "tossway_store_unavailable_total", "counter",
         "Requests that failed because the database did not answer (answered 503).");
    Line(out, "tossway_store_unavailable_total", "", storeUnavailable_.load());
    // Gauges are optional: an empty function or a null store leaves out the whole metric, its
    // heading included.
    if (gauges.storeUp) {
        Head(out, "tossway_store_up", "gauge", "1 while the database answers, else 0.");
        Line(out, "tossway_store_up", "", std::uint64_t(gauges.storeUp() ? 1 : 0));
    }
    if (gauges.store) {
        auto& c = gauges.store->Counters();
        Head(out, "tossway_store_transactions_total", "counter", "Write transactions begun, retries included.");
        Line(out, "tossway_store_transactions_total", "", c.transactions.load());
        Head(out, "tossway_store_transaction_retries_total", "counter",
             "Write transactions run again after a conflict.");
        Line(out, "tossway_store_transaction_retries_total", "", c.retries.load());
        if (const auto pool = gauges.store->Pool()) {
            Head(out, "tossway_db_pool_size", "gauge", "Connections the database pool may open.");
            Line(out, "tossway_db_pool_size", "", std::uint64_t(pool->size));
            Head(out, "tossway_db_pool_open", "gauge", "Database connections open now.");
            Line(out, "tossway_db_pool_open", "", std::uint64_t(pool->open));
            Head(out, "tossway_db_pool_in_use", "gauge", "Database connections leased to a request now.");
            Line(out, "tossway_db_pool_in_use", "", std::uint64_t(pool->inUse));
            Head(out, "tossway_db_pool_waiting", "gauge", "Requests waiting for a database connection now.");
            Line(out, "tossway_db_pool_waiting", "", std::uint64_t(pool->waiting));
            Head(out, "tossway_db_pool_dropped_total", "counter", "Broken database connections dropped.");
            Line(out, "tossway_db_pool_dropped_total", "", pool->dropped);
        }
    }
    if (gauges.connections) {
        Head(out, "tossway_open_connections", "gauge", "Players' HTTP connections open now.");
        Line(out, "tossway_open_connections", "", std::uint64_t(gauges.connections()));
    }
    const auto [resident, virt] = ProcessMemory();
    Head(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.");
    Line(out, "process_resident_memory_bytes", "", resident);
    Head(out, "process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.");
    Line(out, "process_virtual_memory_bytes", "", virt);
    Head(out, "process_start_time_seconds", "gauge", "Start time of the process since the Unix epoch in seconds.");
    // Ten-digit epoch seconds fit within the 17 digits of Line, so they are written in full and
    // without an exponent.
    Line(out, "process_start_time_seconds", "",
         double(std::chrono::duration_cast<std::chrono::seconds>(started_.time_since_epoch()).count()));
    Head(out, "tossway_uptime_seconds", "gauge", "Seconds since the server started.");
    Line(out, "tossway_uptime_seconds", "",
         std::chrono::duration<double>(std::chrono::system_clock::now() - started_).count());
    return out;
}

} // namespace TosswayServer

#pragma once
#include <atomic>
#include <cstdint>

namespace TosswayServer {

// Counted by the API's own rules, for the metrics, beside what the listener sees.
struct ServerCounters {
    std::atomic<std::uint64_t> replays{0}; // state-changing requests answered from the answer kept under their key
};

} // namespace TosswayServer

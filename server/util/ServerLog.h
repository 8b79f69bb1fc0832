#pragma once
// The server's event log: one line per event, "2026-01-01T00:00:00.123Z error req=9f2c41d07a6e3b15 message",
// handed whole to the sink (one call per line, under a lock, so lines of concurrent threads never run into each
// other). A failure that repeats is written once per cause per interval: its first occurrence is written as it
// happens, the ones after it in the same interval are counted, and when the interval ends one line says how
// many there were ("… 2,113 more in the last 10 s"). Nothing identifying an account is ever passed in.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace TosswayServer {

class ServerLog {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(const std::string& line)>; // the line without its trailing newline
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::chrono::milliseconds interval{10000}; // one line per cause per interval, then the count
        WallClock clock;                           // the time stamp; unset = the system clock
        bool summaryThread = true; // writes each interval's counts when it ends; off: only Flush() does
        std::function<std::chrono::steady_clock::time_point()> ticks; // the intervals' clock; unset = steady_clock
    };

    explicit ServerLog(Sink sink);
    ServerLog(Sink sink, Options options);
    ~ServerLog(); // writes the counts still pending
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    void Write(Level level, std::string_view requestId, std::string_view message); // requestId may be empty
    // A failure that may repeat. 'cause' is what makes two failures the same one (not the request's path or id).
    void Failure(std::string_view cause, std::string_view requestId, std::string_view message);
    void Flush(); // writes the counts of every interval that has ended

    static std::string Line(std::chrono::system_clock::time_point at, Level level, std::string_view requestId,
                            std::string_view message);
    static std::string Thousands(std::uint64_t n); // 2113 -> "2,113"

private:
    struct Repeats {
        std::chrono::steady_clock::time_point since; // start of the cause's current interval
        std::uint64_t more = 0;                      // failures after the first one of the interval
    };
    std::chrono::steady_clock::time_point Ticks() const {
        return options_.ticks ? options_.ticks() : std::chrono::steady_clock::now();
    }
    void Emit(Level level, std::string_view requestId, std::string_view message); // mutex_ held
    void FlushUnlocked(std::chrono::steady_clock::time_point now, bool all);
    std::string Summary(const std::string& cause, std::uint64_t more) const;

    Sink sink_;
    Options options_;
    std::mutex mutex_;
    std::map<std::string, Repeats> repeats_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread summaries_;
};

} // namespace TosswayServer

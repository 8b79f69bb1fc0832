/*
 * Formats log events into single lines and thins out repeated failures before they reach the sink.
 * Write emits at once, while Failure keeps an entry per cause in repeats_ and only counts repeats
 * inside the interval. Those counts come out as summary lines through FlushUnlocked, called by the
 * background thread, Flush or the destructor, or through Failure itself when the cause returns
 * after its interval. mutex_ guards both the entries and the calls to the sink.
 */
#include "server/util/ServerLog.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace TosswayServer {

ServerLog::ServerLog(Sink sink) : ServerLog(std::move(sink), Options{}) {}

ServerLog::ServerLog(Sink sink, Options options) : sink_(std::move(sink)), options_(std::move(options)) {
    if (options_.interval <= std::chrono::milliseconds(0)) options_.interval = std::chrono::milliseconds(1);
    if (options_.summaryThread) {
        summaries_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            while (!stopping_) {
                // Waking each quarter interval (2501 ms for 10000) keeps a summary from being much
                // overdue. The wait releases mutex_, and an early wake-up is harmless because only
                // ended intervals are flushed.
                wake_.wait_for(lock, options_.interval / 4 + std::chrono::milliseconds(1));
                FlushUnlocked(Ticks(), false);
            }
        });
    }
}

ServerLog::~ServerLog() {
    {
        // Setting the flag under the mutex keeps the thread from missing the wake-up between its
        // check and its wait. The lock must be released before join, since the thread needs it to
        // leave.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (summaries_.joinable()) summaries_.join();
    std::lock_guard lock(mutex_);
    FlushUnlocked(Ticks(), true);
}

std::string ServerLog::Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 2113, three digits remain at i = 1, so the comma falls after the 2.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ServerLog::Line(std::chrono::system_clock::time_point at, Level level, std::string_view requestId,
                            std::string_view message) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    // Rounds down for times before 1970: -1 ms becomes second -1 with 999 ms, not second 0.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(((ms % 1000) + 1000) % 1000));
    // The order must match Level, whose value is the index.
    static constexpr const char* kLevels[] = {"info", "warning", "error"};
    std::string line = stamp;
    line += ' ';
    line += kLevels[static_cast<int>(level)];
    line += " req=";
    line += requestId.empty() ? std::string_view("-") : requestId;
    line += ' ';
    // A line is one line: a message's own line breaks (a database's multi-line error) become spaces.
    for (char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
    return line;
}

void ServerLog::Emit(Level level, std::string_view requestId, std::string_view message) {
    if (!sink_) return;
    // The sink runs with mutex_ held, so it must not call back into this log.
    sink_(Line(options_.clock ? options_.clock() : std::chrono::system_clock::now(), level, requestId, message));
}

void ServerLog::Write(Level level, std::string_view requestId, std::string_view message) {
    std::lock_guard lock(mutex_);
    Emit(level, requestId, message);
}

std::string ServerLog::Summary(const std::string& cause, std::uint64_t more) const {
    const auto ms = options_.interval.count();
    const std::string span = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return cause + " \xE2\x80\xA6 " + Thousands(more) + " more in the last " + span;
}

void ServerLog::Failure(std::string_view cause, std::string_view requestId, std::string_view message) {
    const auto now = Ticks();
    std::lock_guard lock(mutex_);
    auto it = repeats_.find(std::string(cause));
    if (it != repeats_.end() && now - it->second.since < options_.interval) {
        ++it->second.more;
        return;
    }
    // The ended interval may not have been flushed yet; its count is written before the entry is
    // overwritten.
    if (it != repeats_.end() && it->second.more > 0) Emit(Level::Error, {}, Summary(it->first, it->second.more));
    repeats_[std::string(cause)] = Repeats{now, 0};
    Emit(Level::Error, requestId, message);
}

void ServerLog::Flush() {
    std::lock_guard lock(mutex_);
    FlushUnlocked(Ticks(), false);
}

void ServerLog::FlushUnlocked(std::chrono::steady_clock::time_point now, bool all) {
    for (auto it = repeats_.begin(); it != repeats_.end();) {
        if (!all && now - it->second.since < options_.interval) {
            ++it;
            continue;
        }
        if (it->second.more > 0) Emit(Level::Error, {}, Summary(it->first, it->second.more));
        // Erasing ended entries keeps the map from growing with old causes, and the next such
        // failure is written at once.
        it = repeats_.erase(it);
    }
}

} // namespace TosswayServer

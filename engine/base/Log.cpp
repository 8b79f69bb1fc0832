/*
 * Every logged line goes through one Write function, which bumps a per-level counter, then under a
 * mutex sends the line to stderr, to an optional file and to the registered sinks. All of them
 * share one process-wide state. LogCapture is itself a sink that copies lines into two vectors for
 * as long as it lives.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Atomic because the counts are changed and read without taking the mutex.
    std::atomic<std::size_t> debugCount{0};
    std::atomic<std::size_t> errorCount{0};
    bool echo = true;
    std::FILE* file = nullptr;
    int nextSink = 1;
    // Ordered by id, and ids only grow, so sinks run in the order they were added.
    std::map<int, std::function<void(LogLevel, std::string_view)>> sinks;
};

LogState& State() {
    // Built on first use, so logging from another static's initializer works.
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view line, bool counted = true) {
    LogState& s = State();
    if (counted) (level == LogLevel::Debug ? s.debugCount : s.errorCount)++;
    std::lock_guard lock(s.mutex);
    const char* tag = level == LogLevel::Debug ? "[debug] " : "[error] ";
    if (s.echo) {
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    // Sinks run with the mutex held, which is not recursive: a sink must not log or add or remove
    // sinks, or it deadlocks.
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

} // namespace

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }
void Log::Device(std::string_view line) { Write(LogLevel::Debug, line, false); }
std::size_t Log::DebugCount() { return State().debugCount; }
std::size_t Log::ErrorCount() { return State().errorCount; }
void Log::ResetCounts() {
    State().debugCount = 0;
    State().errorCount = 0;
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves no log file at all.
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || s.file;
}

int Log::AddSink(std::function<void(LogLevel, std::string_view)> sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view line) {
        (level == LogLevel::Debug ? debug_ : errors_).emplace_back(line);
    });
}

// Removal waits for the mutex, so no Write can still be using this object once it returns.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : debug_)
        if (l.find(fragment) != std::string::npos) return true;
    for (const auto& l : errors_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    debug_.clear();
    errors_.clear();
}

} // namespace Engine

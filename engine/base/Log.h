#pragma once
// The engine's log: a debug stream and an error stream of UTF-8 lines.
// By default lines go to stderr (and to a file when one is set); a test can capture both streams.
// Main thread only, except Error()/Debug() which are safe from any thread (a mutex guards the sinks).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Error };

class Log {
public:
    static void Debug(std::string_view line);
    static void Error(std::string_view line);
    // A debug line about the machine rather than the game (the renderer, the audio device, timings): written and
    // given to the sinks as a debug line but not counted, so a run's counts are the same on every backend.
    static void Device(std::string_view line);

    static std::size_t DebugCount(); // lines written since start (or the last ResetCounts)
    static std::size_t ErrorCount();
    static void ResetCounts();

    static void SetEchoToStderr(bool echo);       // default true
    static bool SetFile(const std::string& path); // empty: no file; the file is appended to; false: not opened
    // A sink sees every line after it is counted; returns an id for RemoveSink.
    static int AddSink(std::function<void(LogLevel, std::string_view)> sink);
    static void RemoveSink(int id);
};

// Captures both streams while alive (tests). Lines still go to the other sinks.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& debug() const { return debug_; }
    const std::vector<std::string>& errors() const { return errors_; }
    bool Contains(std::string_view fragment) const; // in either stream
    void Clear();

private:
    int sinkId_ = 0;
    std::vector<std::string> debug_;
    std::vector<std::string> errors_;
};

} // namespace Engine

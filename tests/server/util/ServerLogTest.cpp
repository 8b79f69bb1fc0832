/*
 * Checks how the log thins out repeated failures and how it forms its lines. Failures are grouped
 * by their first argument, the cause: the first of an interval is written in full, and later ones
 * are only counted. The count comes out once the interval is over, on a Flush, on the next failure
 * of that cause, or when the log is destroyed. Time moves only when a test moves it, so each line
 * can be compared exactly.
 */
#include "server/util/ServerLog.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/Pattern.h"

namespace {

using TosswayServer::ServerLog;
using namespace std::chrono_literals;

// A log on a hand-moved interval clock, its lines kept.
class ServerLogTest : public ::testing::Test {
protected:
    // With the summary thread off, no line appears except through a test's own calls. Intervals
    // are measured on ticks_, while the fixed clock gives each line the same stamp,
    // 2026-01-01T00:00:00.123Z. The log refers to the fixture's members and must be gone before
    // the fixture is.
    std::unique_ptr<ServerLog> Make(std::chrono::milliseconds interval) {
        ServerLog::Options o;
        o.interval = interval;
        o.summaryThread = false;
        o.ticks = [this] { return std::chrono::steady_clock::time_point(ticks_); };
        o.clock = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123)); };
        return std::make_unique<ServerLog>(
            [this](const std::string& line) {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            },
            o);
    }
    std::chrono::steady_clock::duration ticks_{std::chrono::hours(1)};
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST_F(ServerLogTest, ARepeatedFailureIsWrittenOncePerCauseAndIntervalThenCounted) {
    auto log = Make(10s);
    log->Failure("the database is not available", "req1", "/Android/User/Login: database unavailable: refused");
    // Request and text differ from the first call, yet these are counted with it, because only the
    // cause decides.
    for (int i = 0; i < 2113; ++i) log->Failure("the database is not available", "r", "/Android/X: refused");
    log->Failure("disk full", "req2", "/Android/User/Register: sqlite: database or disk is full");
    ticks_ += 9s;
    log->Flush();
    ASSERT_EQ(lines_.size(), 2u) << "nothing more until the interval ends";
    EXPECT_EQ(lines_[0], "2026-01-01T00:00:00.123Z error req=req1 /Android/User/Login: database unavailable: refused");
    EXPECT_EQ(lines_[1], "2026-01-01T00:00:00.123Z error req=req2 /Android/User/Register: sqlite: database or disk is full");
    // The interval now is exactly 10 s old, which already counts as ended.
    ticks_ += 1s;
    log->Flush();
    ASSERT_EQ(lines_.size(), 3u) << "a cause that did not repeat leaves no count line";
    // The count belongs to no single request, so its id is "-". The escaped bytes are the UTF-8
    // ellipsis, and the space after them also ends the hex escape, which would otherwise take in
    // the digit 2.
    EXPECT_EQ(lines_[2], "2026-01-01T00:00:00.123Z error req=- the database is not available \xE2\x80\xA6 2,113 more in "
                         "the last 10 s");
    // The next interval starts with the next failure, written again in full.
    log->Failure("the database is not available", "req3", "again");
    log->Failure("the database is not available", "req4", "again");
    ASSERT_EQ(lines_.size(), 4u);
    EXPECT_NE(lines_[3].find("req=req3 again"), std::string::npos);
    log.reset(); // the count still pending is written at the end
    ASSERT_EQ(lines_.size(), 5u);
    EXPECT_NE(lines_[4].find("\xE2\x80\xA6 1 more in the last 10 s"), std::string::npos) << lines_[4];
}

TEST_F(ServerLogTest, AFailureAfterItsIntervalEndedWritesTheCountBeforeItsOwnLine) {
    auto log = Make(500ms);
    log->Failure("c", "a", "first");
    log->Failure("c", "b", "second");
    // 600 ms is past the 500 ms interval, and no Flush follows: the third failure itself has to
    // bring out the count of the second.
    ticks_ += 600ms;
    log->Failure("c", "d", "third");
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_NE(lines_[1].find("c \xE2\x80\xA6 1 more in the last 500 ms"), std::string::npos) << lines_[1];
    EXPECT_NE(lines_[2].find("req=d third"), std::string::npos);
}

TEST_F(ServerLogTest, LinesOfManyThreadsStayWholeAndOneLineEach) {
    auto log = Make(10s);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i)
                log->Write(ServerLog::Level::Info, "t" + std::to_string(t), "message " + std::to_string(i) + "\nsecond");
        });
    }
    for (auto& t : threads) t.join();
    // 8 threads with 500 messages each give 4000 lines. The line break inside a message must not
    // add one.
    ASSERT_EQ(lines_.size(), 4000u);
    // The pattern has to match the whole line, so it fails on text mixed in from another thread,
    // and it expects the message's line break as a space.
    const std::regex shape = TestSupport::Pattern(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z info req=t[0-7] message \d+ second)");
    for (const auto& line : lines_) ASSERT_TRUE(std::regex_match(line, shape)) << line;
}

TEST(ServerLogFormatTest, ThousandsAreGrouped) {
    // The cases sit on both sides of the first separator, 999 and 1000, and include a number that
    // needs two.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {2113, "2,113"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(ServerLog::Thousands(n), text);
}

} // namespace

// Linked into every test binary: what the tests write to the standard error stream (the log's echo of the error
// lines they provoke on purpose, a library's warnings) is held back and shown only for a test that fails, so a
// green run reads green and a red one still shows everything that led to it. Output between tests (a suite's
// set-up) counts towards the next test. The standard output, where GoogleTest reports, is left alone.
// TOSSWAY_TEST_STDERR=1 shows everything as it happens.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// A test that aborts (a failed engine assertion, an uncaught exception) never reaches OnTestEnd: what it wrote is
// passed on before the process goes, so the reason is not lost with it.
int heldFd = -1;
int savedFd = -1;

// The same for a sanitizer's report, which ends the process from inside the test (its death callback).
void PassHeldOn() {
    if (heldFd >= 0 && savedFd >= 0) {
        char buf[4096];
        ::lseek(heldFd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(heldFd, buf, sizeof buf)) > 0;)
            (void)!::write(savedFd, buf, static_cast<std::size_t>(n));
    }
}

void PassHeldOnAndAbort(int signal) {
    PassHeldOn();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class QuietPassingTests final : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        Flush();
        held_ = std::tmpfile();
        saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) {
            ::dup2(::fileno(held_), STDERR_FILENO);
            heldFd = ::fileno(held_);
            savedFd = saved_;
            std::signal(SIGABRT, PassHeldOnAndAbort);
        }
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(PassHeldOn);
#endif
    }
    void OnTestEnd(const ::testing::TestInfo& info) override { Release(info.result()->Failed()); }
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        Release(unit.Failed());
        if (saved_ < 0) return;
        std::signal(SIGABRT, SIG_DFL);
        heldFd = savedFd = -1;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        std::fclose(held_);
        held_ = nullptr;
    }

private:
    // Shows what was held since the last release when asked to, then starts holding afresh.
    void Release(bool show) {
        if (saved_ < 0) return;
        Flush();
        if (show) {
            std::rewind(held_);
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, held_)) > 0) (void)!::write(saved_, buf, n);
        }
        (void)!::ftruncate(::fileno(held_), 0);
        std::rewind(held_);
        ::lseek(STDERR_FILENO, 0, SEEK_SET);
    }
    static void Flush() {
        std::cerr.flush();
        std::clog.flush();
        std::fflush(stderr);
    }
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

const bool installed = [] {
    if (std::getenv("TOSSWAY_TEST_STDERR")) return false;
    ::testing::UnitTest::GetInstance()->listeners().Append(new QuietPassingTests);
    return true;
}();

} // namespace

#pragma once
// Runs the game's executable headless and reads what it wrote.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace E2E {

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and error
};

// The folders a test process made. They go when the process ends with every test passed; a failed run keeps
// them (and names them) so the data dirs and dumps can be read, and TOSSWAY_KEEP_TEMP=1 keeps them always.
class TempDirs {
public:
    static TempDirs& Instance() {
        static TempDirs dirs;
        return dirs;
    }
    void Add(const std::filesystem::path& dir) { dirs_.push_back(dir); }
    ~TempDirs() {
        const char* keep = std::getenv("TOSSWAY_KEEP_TEMP");
        const bool failed = ::testing::UnitTest::GetInstance()->Failed();
        for (const auto& dir : dirs_) {
            if (failed || (keep && *keep && std::string(keep) != "0")) {
                if (failed) std::fprintf(stderr, "kept for reading: %s\n", dir.c_str());
                continue;
            }
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }

private:
    std::vector<std::filesystem::path> dirs_;
};

inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("tossway-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TempDirs::Instance().Add(dir);
    return dir;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Runs a shell command; its standard output and error.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The line a script starts with on a fresh data dir: the first start shows the first tutorial page over the
// scene, and the player closes it (at frame 199, when the Game scene is up) before anything else.
inline std::string CloseFirstTutorial(const std::filesystem::path& dataDir) {
    if (std::filesystem::exists(dataDir / "prefs.sqlite3")) return {};
    return "at 199 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
}

// A throw that lands: a straight swipe up from the lower middle of the 1080 x 1920 screen, pressed at 'frame',
// moved evenly and released 8 frames later, 576 px long (30 % of the height: the swipe the rooms are tuned for,
// content/GameSceneLayout.h). It lands in the cup from the first throw position of every room. After a throw the
// held ball reloads for 3 s, so the next one starts 180 frames later at the earliest.
inline std::string LandingSwipe(int frame) {
    constexpr int X = 540, Y = 1500, Up = 576, Frames = 8;
    const auto at = [frame](int i, const char* what) {
        return "at " + std::to_string(frame + i) + " " + what + " " + std::to_string(X) + " " +
               std::to_string(Y - Up * i / Frames) + "\n";
    };
    std::string s = at(0, "down");
    for (int i = 1; i < Frames; ++i) s += at(i, "move");
    return s + at(Frames, "up");
}

// 'args' is appended to "tossway --headless"; each argument is single-quoted for the shell. 'prefix' goes before
// the command as it stands (another user: "setpriv --reuid=...").
inline RunResult RunGameAs(const std::string& prefix, const std::vector<std::string>& args) {
    std::string cmd = prefix + (prefix.empty() ? "" : " ") + "'" + TOSSWAY_EXE + "' --headless";
    for (const auto& a : args) {
        std::string quoted = "'";
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += " " + quoted + "'";
    }
    cmd += " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline RunResult RunGame(const std::vector<std::string>& args) { return RunGameAs("", args); }

} // namespace E2E

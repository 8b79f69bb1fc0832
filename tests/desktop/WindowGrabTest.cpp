// What reaches the screen, seen from outside the game: the game runs in a window on an X server of its own,
// the window is grabbed from the X server once its frame is presented (scripts/grab.sh, the way the README's
// pictures are taken), and the grab is compared with the game's --screenshot of the same frame. A renderer that
// draws past the frame the window shows passes every read-back of its own and fails here. Skipped where Xvfb is
// not installed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Image Load(const fs::path& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data) return {};
    image.rgb.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
}

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a command line; its exit code, with its output kept in 'output'.
int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Script(const std::string& path) { return Quoted(std::string(TOSSWAY_SOURCE_DIR) + "/scripts/" + path); }
std::string Env() { return "TOSSWAY_BUILD=" + Quoted(TOSSWAY_BINARY_DIR) + " "; }

bool HaveXvfb() {
    std::string out;
    return RunCommand("command -v Xvfb", out) == 0;
}

// A part of the frame: where it lies, in fractions of the window.
struct Region {
    const char* name;
    double x0, y0, x1, y1;
};

// How far a region of the grab is from the same region of the screenshot (mean of |difference| per channel), and
// how much the grab varies there (standard deviation of its brightness): a flat colour has none.
struct RegionCompare {
    double meanDifference = 0, brightnessSpread = 0;
};

RegionCompare Compare(const Image& grab, const Image& shot, const Region& r) {
    const int x0 = static_cast<int>(r.x0 * grab.width), x1 = static_cast<int>(r.x1 * grab.width);
    const int y0 = static_cast<int>(r.y0 * grab.height), y1 = static_cast<int>(r.y1 * grab.height);
    double diff = 0, sum = 0, sumSq = 0;
    std::size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *g = grab.At(x, y), *s = shot.At(x, y);
            for (int c = 0; c < 3; ++c) diff += std::abs(g[c] - s[c]);
            const double lum = 0.299 * g[0] + 0.587 * g[1] + 0.114 * g[2];
            sum += lum;
            sumSq += lum * lum;
            ++n;
        }
    RegionCompare out;
    if (n == 0) return out;
    out.meanDifference = diff / (3.0 * n);
    const double mean = sum / n;
    out.brightnessSpread = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    return out;
}

class WindowGrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    }
    TestSupport::TempDir dir{"tossway-window-grab"};
};

// A fresh player's Game scene once the first tutorial page is closed: the room, its cup and the footer's buttons
// are on the screen, as the game's own picture of that frame has them.
TEST_F(WindowGrabTest, TheWindowShowsTheFrameTheGameDrew) {
    const fs::path script = dir.path() / "close-tutorial.txt";
    std::ofstream(script) << "at 199 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
    const fs::path grabPath = dir.path() / "grab.png", shotPath = dir.path() / "shot.png";
    const fs::path dump = dir.path() / "state.json";
    std::string log;
    const int code = RunCommand(Env() + Script("grab.sh") + " " + Quoted(grabPath) + " --shot " + Quoted(shotPath) +
                                    " -- --frames 260 --script " + Quoted(script) + " --data-dir " +
                                    Quoted(dir.path() / "data") + " --dump-state " + Quoted(dump),
                                log);
    ASSERT_EQ(code, 0) << log;

    // The frame is the Game scene with nothing over it.
    const auto state = nlohmann::json::parse(TestSupport::ReadFile(dump), nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << "the window run wrote no dump";
    EXPECT_EQ(state["scene"], "Game");
    EXPECT_EQ(state["activeDialogs"], nlohmann::json::array());

    const Image grab = Load(grabPath), shot = Load(shotPath);
    ASSERT_EQ(grab.width, 540);
    ASSERT_EQ(grab.height, 960);
    ASSERT_EQ(shot.width, grab.width);
    ASSERT_EQ(shot.height, grab.height);

    // Pixel by pixel the two agree but for a rare rounding step.
    std::size_t off = 0;
    std::set<int> colours;
    for (int y = 0; y < grab.height; ++y)
        for (int x = 0; x < grab.width; ++x) {
            const unsigned char *g = grab.At(x, y), *s = shot.At(x, y);
            if (std::abs(g[0] - s[0]) > 24 || std::abs(g[1] - s[1]) > 24 || std::abs(g[2] - s[2]) > 24) ++off;
            colours.insert((g[0] >> 3) << 10 | (g[1] >> 3) << 5 | (g[2] >> 3));
        }
    EXPECT_LT(off, static_cast<std::size_t>(grab.width) * grab.height / 200) << "pixels that differ";
    EXPECT_GT(colours.size(), 300u) << "colours on the screen";

    // Where the layout puts them (the camera looks at the cup from in front, the footer is the bottom band), each
    // part shows something, and the same as the picture.
    for (const Region& r : {Region{"room", 0.0, 0.15, 1.0, 0.70}, Region{"cup", 0.35, 0.70, 0.65, 0.86},
                            Region{"footer", 0.0, 0.90, 1.0, 1.0}}) {
        const RegionCompare c = Compare(grab, shot, r);
        EXPECT_LT(c.meanDifference, 2.0) << r.name;
        EXPECT_GT(c.brightnessSpread, 8.0) << r.name << " is one flat colour";
    }
}

// A window run of the README's demo (in the 540 x 960 window, its swipes scaled from the 1080 x 1920 screen) and
// a headless run of it dump the same state but for the account's ids, which come from the system's random source.
TEST_F(WindowGrabTest, AWindowRunAndAHeadlessRunOfTheDemoDumpTheSame) {
    const std::string demo = Quoted(std::string(TOSSWAY_SOURCE_DIR) + "/docs/demo.txt");
    const std::string game = Quoted(TOSSWAY_EXE);
    auto run = [&](const std::string& name, const std::string& prefix, const std::string& extra) {
        std::string log;
        const fs::path out = dir.path() / (name + ".json");
        const int code = RunCommand(prefix + game + " --script " + demo + " --seed 3 --data-dir " +
                                        Quoted(dir.path() / name) + " --dump-state " + Quoted(out) + extra,
                                    log);
        EXPECT_EQ(code, 0) << name << ": " << log;
        return nlohmann::json::parse(TestSupport::ReadFile(out), nullptr, false);
    };
    auto window = std::async(std::launch::async, [&] { return run("window", Script("on-own-display.sh") + " ", ""); });
    nlohmann::json headless = run("headless", "", " --headless");
    nlohmann::json windowed = window.get();
    ASSERT_FALSE(headless.is_discarded());
    ASSERT_FALSE(windowed.is_discarded()) << "the window run wrote no dump";
    EXPECT_EQ(windowed["frame"], 900);
    for (nlohmann::json* d : {&headless, &windowed})
        for (const char* id : {"Lumo.GoogleAnalytics.DeviceUniqueIdentifier", "Lumo.User.GenerateId.Key"}) {
            EXPECT_TRUE((*d)["store"].contains(id)) << id;
            (*d)["store"].erase(id);
        }
    EXPECT_EQ(windowed.dump(1), headless.dump(1));
}

} // namespace

#include "engine/backend/desktop/DesktopRunner.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "tests/desktop/DesktopFixture.h"

using namespace Engine;

namespace {

class DesktopRunnerTest : public TestSupport::DesktopFixture {
protected:
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
    std::vector<std::string> journal; // outlives the scene: its objects note OnDestroy at teardown
};

TEST_F(DesktopRunnerTest, TheMouseIsThePrimaryPointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    runner->Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 200);
    Mouse(SDL_MOUSEBUTTONUP, 120, 240);
    runner->Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// The first finger is the pointer, in pixels of the screen; other fingers and the mouse copies SDL makes of
// touches are ignored, so one tap is one press.
TEST_F(DesktopRunnerTest, TheFirstTouchIsThePointerAndTapsCountOnce) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    runner->Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::PressPosition().x, 0.25f * width);
    EXPECT_FLOAT_EQ(Input::PressPosition().y, 0.5f * height);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f); // not the pointer: the press holds
    runner->Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    runner->Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::ReleasePosition().x, 0.5f * width);
}

TEST_F(DesktopRunnerTest, LosingFocusOrMinimisingPausesAndComingBackResumes) {
    GameObject::Create("Game")->AddComponent<TestSupport::Recorder>(&journal);
    runner->Step();
    journal.clear();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED); // already paused: no second pause
    runner->Step();
    Window(SDL_WINDOWEVENT_RESTORED); // still without focus
    runner->Step();
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    runner->Step();
    std::vector<std::string> pauses;
    for (const auto& j : journal)
        if (j == "Game.Pause" || j == "Game.Resume") pauses.push_back(j);
    EXPECT_EQ(pauses, (std::vector<std::string>{"Game.Pause", "Game.Resume"}));
}

TEST_F(DesktopRunnerTest, ClosingTheWindowQuitsAsAPlayerWould) {
    GameObject::Create("Game")->AddComponent<TestSupport::Recorder>(&journal);
    runner->Step();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(runner->Run(), 0);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Game.Quit"), journal.end());
}

// The executable: a window when a display is present, a PNG of the last frame, the quit save on the way out.
class TosswayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::UseHeadlessFriendlyDrivers();
        if (!DesktopRunner::DisplayAvailable()) GTEST_SKIP() << "no display";
        dir = std::filesystem::temp_directory_path() / ("tossway-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int Run(const std::string& args, const char* network = "--offline") {
        const std::string cmd = std::string(TOSSWAY_EXE) + " " + network + " --data-dir " + (dir / "data").string() +
                                " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path dir;
};

TEST_F(TosswayWindowTest, ScreenshotOfTheGameScene) {
    const auto png = (dir / "shot.png").string();
    const int code = Run("--scene Game --frames 30 --screenshot " + png);
    if (code != 0 && std::filesystem::exists(dir / "out.txt")) {
        std::ifstream in(dir / "out.txt");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find("no scene named") != std::string::npos) GTEST_SKIP() << "no Game scene in this build";
        if (text.find("no display") != std::string::npos) GTEST_SKIP() << "no window could be opened";
        ADD_FAILURE() << text;
    }
    ASSERT_EQ(code, 0);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<std::uint32_t> colours;
    for (int i = 0; i < w * h; i += 97) {
        colours.insert((static_cast<std::uint32_t>(data[i * 4]) << 16) | (data[i * 4 + 1] << 8) | data[i * 4 + 2]);
    }
    stbi_image_free(data);
    EXPECT_GT(colours.size(), 200u); // a furnished room, not a cleared screen
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite3"));
}

// A recorded run keeps the headless timing and the script's screen: from a fresh data dir, against the embedded
// server, the Game scene arrives at the same frame in the window as headless, and the same script (written for
// the 1080 x 1920 screen, played in the 540 x 960 window) closes the first page, lands a throw and closes the
// page that cup-in opens, which is only there when the throw landed.
TEST_F(TosswayWindowTest, AScreenshotRunPlaysAHeadlessScriptTheSameWay) {
    const auto script = dir / "script.txt";
    {
        std::ofstream out(script);
        out << "at 199 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
        for (int i = 0; i <= 8; ++i)
            out << "at " << 240 + i << (i == 0 ? " down" : i == 8 ? " up" : " move") << " 540 " << 1500 - 72 * i
                << "\n";
        out << "at 400 click Canvas/Dialogs/TutorialDialog/Body/CloseButton\n";
    }
    const auto run = [&](const std::string& args) {
        std::filesystem::remove_all(dir / "data");
        EXPECT_EQ(Run("--seed 3 --frames 420 --script " + script.string() + " " + args, ""), 0);
        std::ifstream in(dir / "out.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.find("nothing to click"), std::string::npos) << args << ":\n" << text.substr(0, 3000);
        const std::string mark = "scene loaded: Game at frame ";
        const auto at = text.find(mark);
        return at == std::string::npos ? std::string("(never)")
                                       : text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    };
    const std::string headless = run("--headless");
    EXPECT_EQ(run("--screenshot " + (dir / "a.png").string()), headless);
    EXPECT_EQ(run("--screenshot " + (dir / "b.png").string()), headless);
}

TEST_F(TosswayWindowTest, AScreenshotNeedsAWindow) {
    EXPECT_EQ(Run("--headless --frames 2 --screenshot " + (dir / "x.png").string()), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

} // namespace

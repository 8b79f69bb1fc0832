/*
 * Runs the game binary as a child process for the end-to-end tests and turns what it leaves behind
 * into values a test can compare. A Device ties runs to one data folder, so state written by one
 * run is what the next one starts from. Each launch writes the script if there is one, builds a
 * shell command, waits for the process to end and parses the JSON dump into a GameRun. The GameRun
 * readers then look only at that dump and the captured output. Between runs a test may edit the
 * device's SQLite store, and the script builders at the end compose timed input lines.
 */
#include "tests/e2e/Harness.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/Pattern.h"

namespace E2E {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The folders this process made, removed at its end unless a test failed or TOSSWAY_KEEP_TEMP says to keep them.
class TempDirs {
public:
    // Built on the first TempDir call and destroyed at normal process exit, which is when the
    // folders are removed.
    static TempDirs& Instance() {
        static TempDirs dirs;
        return dirs;
    }
    void Add(const fs::path& dir) { dirs_.push_back(dir); }
    // One failed test keeps every folder of the process, not just its own. Without a failure,
    // TOSSWAY_KEEP_TEMP keeps them unless it is unset, empty or exactly "0".
    ~TempDirs() {
        const char* keep = std::getenv("TOSSWAY_KEEP_TEMP");
        const bool failed = ::testing::UnitTest::GetInstance()->Failed();
        for (const auto& dir : dirs_) {
            if (failed || (keep && *keep && std::string(keep) != "0")) {
                if (failed) std::fprintf(stderr, "kept for reading: %s\n", dir.c_str());
                continue;
            }
            // The error_code overload reports a failed removal instead of throwing, since an
            // exception leaving a destructor would end the process.
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }

private:
    std::vector<fs::path> dirs_;
};

// One static null that outlives all callers, so the lookups below can return a reference even when
// nothing was found.
const json& Null() {
    static const json none;
    return none;
}

// The member at this key, or null: a dump that lacks a section reads as empty instead of failing the process.
const json& Member(const json& j, const char* key) {
    // Uses find because operator[] on a const json with an absent key is undefined. The result
    // refers into j, so j must outlive it.
    if (!j.is_object()) return Null();
    const auto it = j.find(key);
    return it == j.end() ? Null() : *it;
}

// A missing section needs no check of its own: the inner call gives null, which is not an object,
// so the outer call gives null too.
const json& Section(const json& dump, const char* section, const char* key) {
    return Member(Member(dump, section), key);
}

// An entry of an array whose member 'key' equals 'value', or null.
template <class V>
const json& Find(const json& list, const char* key, const V& value) {
    // The first match wins. An entry without the key compares as null and so does not match a
    // string or a number.
    if (!list.is_array()) return Null();
    for (const json& e : list)
        if (Member(e, key) == value) return e;
    return Null();
}

// Shared by all devices, so two of them with the same folder and name still get different file
// names.
std::atomic<int> runs{0}; // numbers the scripts and dumps of this process

} // namespace

// The process id keeps parallel test processes apart. Whatever is already at the path is deleted,
// so asking twice for one name in a process wipes the first folder.
fs::path TempDir(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("tossway-e2e-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    TempDirs::Instance().Add(dir);
    return dir;
}

// A file that cannot be opened reads as an empty string; Launch relies on this when a run wrote no
// dump.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// written out before a game started next reads it.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Returns stdout and stderr together and drops the exit status. The text goes to the shell as it
// is, so callers do their own quoting.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The prefix stays unquoted so the shell splits it into a command and its options, while each
// argument is quoted to arrive as one word.
RunResult RunGameAs(const std::string& prefix, const std::vector<std::string>& args) {
    std::string cmd = prefix + (prefix.empty() ? "" : " ") + "'" + TOSSWAY_EXE + "' --headless";
    for (const auto& a : args) {
        std::string quoted = "'";
        // A single quote cannot appear inside single quotes, so it closes the string, adds an
        // escaped quote and reopens: it's becomes 'it'\''s'.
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
    // pclose returns a wait status, not the exit code, so it has to be unpacked. A shell that did
    // not end by exiting gives -1.
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

RunResult RunGame(const std::vector<std::string>& args) { return RunGameAs("", args); }

// ---- GameRun: reading a run ----

int GameRun::Counter(const std::string& name) const { return Section(dump, "counters", name.c_str()).get<int>(); }
// Here and in the other numeric readers a missing value is null, and get throws a json type error
// on it rather than returning 0.
double GameRun::Points() const { return Section(dump, "counters", "GamePoint").get<double>(); }
double GameRun::Income() const { return Section(dump, "counters", "SecondGamePoint").get<double>(); }
int GameRun::Store(const std::string& key) const { return Section(dump, "store", key.c_str()).get<int>(); }

// A label that is absent and one with empty text both give "", so this alone cannot tell them
// apart.
std::string GameRun::LabelText(const std::string& path) const {
    const json& label = Find(Section(dump, "ui", "labels"), "path", path);
    return label.is_null() ? std::string() : Member(label, "text").get<std::string>();
}

// True when the dump lists the button, whether or not it is interactable.
bool GameRun::ButtonShown(const std::string& path) const {
    return !Find(Section(dump, "ui", "buttons"), "path", path).is_null();
}

bool GameRun::DialogOpen(const std::string& name) const {
    const json& open = Member(dump, "activeDialogs");
    return open.is_array() && std::find(open.begin(), open.end(), name) != open.end();
}

std::vector<std::string> GameRun::RequestList() const {
    const json& all = Section(dump, "server", "requests");
    return all.is_array() ? all.get<std::vector<std::string>>() : std::vector<std::string>{};
}

int GameRun::Requests(const std::string& function) const {
    const auto all = RequestList();
    return static_cast<int>(std::count(all.begin(), all.end(), function));
}

// -1 means the cup is not in the list, which keeps it distinct from any real level of 0.
int GameRun::CupLevel(int cupId) const {
    const json& cup = Find(Section(dump, "userData", "CupLevelList"), "cupId", cupId);
    return cup.is_null() ? -1 : Member(cup, "level").get<int>();
}

int GameRun::SkillLevel(int skillId) const {
    const json& skill = Find(Section(dump, "userData", "SkillDataList"), "skill_id", skillId);
    return skill.is_null() ? -1 : Member(skill, "skill_level").get<int>();
}

// Refers into this run's dump, so the GameRun must stay alive while the result is used.
const json& GameRun::Cup(int cupId) const { return Find(Member(dump, "cups"), "cupId", cupId); }
const json& GameRun::Offer() const { return Section(dump, "offers", "leaveAlone"); }
int GameRun::Throws() const { return Section(dump, "play", "throws").get<int>(); }
bool GameRun::Logged(const std::string& text) const { return result.output.find(text) != std::string::npos; }

std::vector<std::string> GameRun::Misclicks() const {
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        if (line.find("nothing to click") != std::string::npos) lines.push_back(line);
    return lines;
}

// nth counts from 1, and fewer loads than that give -1. The scene name becomes part of the regular
// expression, so special characters in it act as pattern syntax.
int GameRun::Frame(const std::string& scene, int nth) const {
    const std::regex line = TestSupport::Pattern("scene loaded: " + scene + " at frame ([0-9]+)");
    int seen = 0;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), line); it != std::sregex_iterator();
         ++it)
        if (++seen == nth) return std::stoi((*it)[1]);
    return -1;
}

// ---- Device: running the game ----

Device::Device(fs::path dir, const std::string& name) : dir_(std::move(dir)), data_(dir_ / name), name_(name) {}

// Even an empty script is written and passed on, possibly with the tutorial click in front; Run
// passes no --script at all.
GameRun Device::Play(const std::string& script, int frames, const Options& options) const {
    return Launch(&script, frames, options);
}

GameRun Device::Run(int frames, const Options& options) const { return Launch(nullptr, frames, options); }

GameRun Device::Launch(const std::string* script, int frames, const Options& options) const {
    const std::string n = std::to_string(++runs);
    const fs::path dump = dir_ / (name_ + "-" + n + ".json");
    std::vector<std::string> args{"--frames",     std::to_string(frames), "--data-dir",
                                  data_.string(), "--dump-state",         dump.string()};
    if (script) {
        const fs::path file = dir_ / (name_ + "-" + n + ".txt");
        // The store's existence is checked here, before the launch, because the run itself creates
        // it.
        WriteFile(file, (options.closeFirstTutorial ? CloseFirstTutorial(data_) : std::string()) + *script);
        args.insert(args.end(), {"--script", file.string()});
    }
    if (!options.clock.empty()) args.insert(args.end(), {"--clock", options.clock});
    args.insert(args.end(), options.flags.begin(), options.flags.end());
    GameRun r;
    r.result = RunGameAs(options.prefix, args);
    // With exceptions off, bad or empty text parses to a discarded value. Turning that into null
    // lets the readers treat it as an empty dump.
    r.dump = json::parse(ReadFile(dump), nullptr, false);
    if (r.dump.is_discarded()) r.dump = nullptr;
    return r;
}

// Statements run in order and stop at the first error; earlier ones stay applied unless the caller
// wraps them in a transaction.
bool Device::Sql(const std::string& statements) const {
    sqlite3* db = nullptr;
    char* error = nullptr;
    const bool ok = sqlite3_open((data_ / "prefs.sqlite3").c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    EXPECT_TRUE(ok) << (error ? error : sqlite3_errmsg(db)) << "\n" << statements;
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

namespace {
// Stores one key as the game's store keeps it: type 0 an integer, type 2 text (its bytes).
void Store(const fs::path& file, const std::string& key, int value, const std::string* text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // A null text pointer selects the integer form; otherwise value is ignored.
    if (!text) {
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int(st, 3, value);
    } else {
        sqlite3_bind_int(st, 2, 2);
        sqlite3_bind_blob(st, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << key;
    sqlite3_finalize(st);
    sqlite3_close(db);
}
} // namespace

// The kv table must already exist, so the device needs an earlier run. The next run is the one
// that sees the change.
void Device::StoreInt(const std::string& key, int value) const { Store(data_ / "prefs.sqlite3", key, value, nullptr); }
void Device::StoreText(const std::string& key, const std::string& text) const {
    Store(data_ / "prefs.sqlite3", key, 0, &text);
}

// ---- Scripts ----

std::string At(int frame, const std::string& what) { return "at " + std::to_string(frame) + " " + what + "\n"; }
std::string Click(int frame, const std::string& path) { return At(frame, "click " + path); }

std::string Tap(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
    return At(frame, "down" + at) + At(frame + 1, "up" + at);
}

// Frame 199 comes just before the first clicks of scripts that begin at 200.
std::string CloseFirstTutorial(const fs::path& dataDir) {
    if (fs::exists(dataDir / "prefs.sqlite3")) return {};
    return Click(199, TutorialClose);
}

// Moves straight up 72 units a frame: y is 1500 at the start, 1212 at i = 4 and 924 at the
// release, 8 frames after the press.
std::string LandingSwipe(int frame) {
    constexpr int X = 540, Y = 1500, Up = 576, Frames = 8;
    const auto at = [frame](int i, const char* what) {
        return At(frame + i, std::string(what) + " " + std::to_string(X) + " " + std::to_string(Y - Up * i / Frames));
    };
    std::string s = at(0, "down");
    for (int i = 1; i < Frames; ++i) s += at(i, "move");
    return s + at(Frames, "up");
}

std::string SwipeAndCloseTutorial(int frame) { return LandingSwipe(frame) + Click(frame + 50, TutorialClose); }

// Takes 30 frames from the first click to the last, so following input should start later than
// that.
std::string Claim(int frame) {
    return Click(frame, "Canvas/Footer/MissionButton") + Click(frame + 10, MissionBody + "RewardGetButton") +
           Click(frame + 30, MissionBody + "CloseButton");
}

// Swipes start at 220, 560, 890, 1220 and 1550; the last close comes 330 frames after the fifth.
std::string FiveThrows() {
    std::string s = LandingSwipe(220) + Click(300, TutorialClose);
    for (int k = 0; k < 4; ++k) s += LandingSwipe(560 + 330 * k);
    return s + Click(1880, TutorialClose);
}

std::string FirstMissionAndLevelUp() {
    return FiveThrows() + Claim(1930) + Click(2000, "Canvas/Footer/LevelUpButton") +
           Click(2010, ShopBody + "Pages/LevelUpPage/QuickLevelUpButton");
}

// The second level-up at 2020 uses the page still open from 2010. The shop is closed before the
// claim, which clicks the footer again.
std::string TwoMissions() {
    return FirstMissionAndLevelUp() + Click(2020, ShopBody + "Pages/LevelUpPage/QuickLevelUpButton") +
           Click(2040, ShopBody + "CloseButton") + Claim(2100);
}

std::string SecondBallAndNinetyThrows() {
    std::string s = Click(200, "Canvas/Footer/ShopButton") + Click(210, ShopBody + "Tabs/BallTab") +
                    Click(230, TutorialClose) +
                    Click(250, ShopBody + "Pages/BallPage/Scroll/Viewport/Content/BallPurchaseNode2/BuyButton") +
                    Click(260, MemoryPointConfirm) + Click(290, ShopBody + "CloseButton") + Claim(350);
    // Throws start at 450, 780 and so on up to 29820. The final claim is timed from
    // NinetyThrowsEnd, not from this counter, so changing the start, step or count means checking
    // that constant.
    int frame = 450;
    for (int k = 0; k < 90; ++k, frame += 330) s += LandingSwipe(frame);
    return s + Claim(NinetyThrowsEnd + 340);
}

std::string BuyRoomTwo() {
    const std::string objes = ShopBody + "Pages/StageObjePage/Scroll/Viewport/Content/";
    std::string s = Click(200, "Canvas/Footer/ShopButton") + Click(210, ShopBody + "Tabs/StageObjeTab");
    // Six purchases start at 230 to 380, each confirmed 10 frames later. The loop leaves frame at
    // 410 for the cup release, confirmed at 420, and RoomTwoGo has to come after that.
    int frame = 230;
    for (int n = 1; n <= 6; ++n, frame += 30)
        s += Click(frame, StageObjeRows + "StageObjePurchaseNode" + std::to_string(n)) +
             Click(frame + 10, MemoryPointConfirm);
    s += Click(frame, objes + "CupReleaseArea/CupReleaseButton/BuyButton") + Click(frame + 10, MemoryPointConfirm);
    return s + Click(RoomTwoGo, "Canvas/Dialogs/NewRoomDialog/Body/GoButton");
}

} // namespace E2E

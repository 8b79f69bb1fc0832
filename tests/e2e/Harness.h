#pragma once
// The end-to-end harness: runs the game's executable headless on a player's data dir, with a script of swipes and
// clicks, and reads what the run wrote (its output and its dump). Every end-to-end test plays through it.
//
//   E2E::Device phone(E2E::TempDir("shop"));               // a fresh device: its data dir is <dir>/data
//   E2E::GameRun r = phone.Play(E2E::Click(210, path), 300);  // one process, 300 frames, then the dump
//   r = phone.Play("", 200, {.clock = "2026-01-01T01:00:00Z"}); // a restart an hour later on the same data dir
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace E2E {

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and error
};

// A folder of this test process, made empty. The folders go when the process ends with every test passed; a
// failed run keeps them (and names them) so the data dirs and dumps can be read, and TOSSWAY_KEEP_TEMP=1 keeps
// them always.
std::filesystem::path TempDir(const std::string& name);
std::string ReadFile(const std::filesystem::path& p); // "" when it cannot be read
void WriteFile(const std::filesystem::path& p, const std::string& text);
std::string RunCommand(const std::string& command); // a shell command; its standard output and error

// 'args' is appended to "tossway --headless"; each argument is single-quoted for the shell. 'prefix' goes before
// the command as it stands (another user: "setpriv --reuid=...", another locale: "env LC_ALL=...").
RunResult RunGameAs(const std::string& prefix, const std::vector<std::string>& args);
RunResult RunGame(const std::vector<std::string>& args);

// One finished run: what it printed and the dump it wrote (null when it wrote none or not a whole one). The
// readers of lists and texts give a neutral value ("", 0, false, -1, null) for what the dump does not hold; the
// readers of one number throw (the test fails there) when it is missing.
struct GameRun {
    RunResult result;
    nlohmann::json dump;

    int Counter(const std::string& name) const;           // counters.<name>, a whole number
    double Points() const;                                // counters.GamePoint
    double Income() const;                                // counters.SecondGamePoint: automatic points per second
    int Store(const std::string& key) const;              // an integer key of the device store
    std::string LabelText(const std::string& path) const; // the visible label at this path; "" when none is shown
    bool ButtonShown(const std::string& path) const;      // a visible button at this path
    bool DialogOpen(const std::string& name) const;       // one of activeDialogs
    int Requests(const std::string& function) const;      // how often the embedded server was asked for it
    std::vector<std::string> RequestList() const;         // every function asked, in order
    int CupLevel(int cupId) const;                        // userData's level of the cup; -1 when not owned
    int SkillLevel(int skillId) const;                    // userData's level of the skill; -1 when not owned
    const nlohmann::json& Cup(int cupId) const;           // the cup's entry of "cups"
    const nlohmann::json& Offer() const;                  // offers.leaveAlone: the idle-earnings offer
    int Throws() const;                                   // play.throws
    bool Logged(const std::string& text) const;           // the output holds it
    std::vector<std::string> Misclicks() const;           // the script's clicks that found nothing ("nothing to click")
    int Frame(const std::string& scene, int nth = 1) const; // the frame of the nth load of the scene; -1 when none
};

// How one run goes beside its script and its length. Every member has an initializer, so a caller names only what
// it changes: {.clock = "2026-01-01T01:00:00Z"}.
struct Options {
    std::string clock{};              // --clock (UTC, ISO 8601); empty: the runner's default, 2026-01-01T00:00:00Z
    std::vector<std::string> flags{}; // more flags as they stand: {"--offline"}, {"--server", url}, {"--ads", "fail"}
    std::string prefix{};             // a command the game runs under (see RunGameAs)
    bool closeFirstTutorial = true;   // on a fresh data dir the script starts with CloseFirstTutorial
};

// A player's device: one data dir that runs of the game use one after another, so each run is a restart of the
// one before. The scripts and dumps of its runs are kept beside the data dir, numbered.
class Device {
public:
    explicit Device(std::filesystem::path dir, const std::string& name = "data"); // the data dir is dir/name
    GameRun Play(const std::string& script, int frames, const Options& options = {}) const;
    GameRun Run(int frames, const Options& options = {}) const; // no script at all: the player touches nothing
    const std::filesystem::path& Data() const { return data_; }
    // The device store changed between runs, as an earlier build or a lost answer left it.
    bool Sql(const std::string& statements) const; // run as they stand; false (and a failure) when one fails
    void StoreInt(const std::string& key, int value) const;
    void StoreText(const std::string& key, const std::string& text) const;

private:
    GameRun Launch(const std::string* script, int frames, const Options& options) const;
    std::filesystem::path dir_, data_;
    std::string name_;
};

// Script lines. Frames are those of the run; paths are the interface's object paths, as the dump lists them.
std::string At(int frame, const std::string& what); // "at <frame> <what>"
std::string Click(int frame, const std::string& path);
std::string Tap(int frame, int x, int y); // a finger down and up a frame later where it went down

// The line a script starts with on a fresh data dir: the first start shows the first tutorial page over the
// scene, and the player closes it (at frame 199, when the Game scene is up) before anything else.
std::string CloseFirstTutorial(const std::filesystem::path& dataDir);

// A throw that lands: a straight swipe up from the lower middle of the 1080 x 1920 screen, pressed at 'frame',
// moved evenly and released 8 frames later, 576 px long (30 % of the height: the swipe the rooms are tuned for,
// content/GameSceneLayout.h). It lands in the cup from the first throw position of every room. After a throw the
// held ball reloads for 3 s, so the next one starts 180 frames later at the earliest.
std::string LandingSwipe(int frame);
// A landing throw, then a click 50 frames later that closes a tutorial page if one has opened meanwhile (a page
// opens on the first affordable level-up and on a cleared mission).
std::string SwipeAndCloseTutorial(int frame);
// The mission dialog opened from the footer, its reward taken and the dialog closed (frame, +10, +30).
std::string Claim(int frame);

// The paths most scripts click. Inline, so a test file's own constants built from them are made after them.
inline const std::string TutorialClose = "Canvas/Dialogs/TutorialDialog/Body/CloseButton";
inline const std::string MissionBody = "Canvas/Dialogs/MissionDialog/Body/";
inline const std::string ShopBody = "Canvas/Dialogs/ShopDialog/Body/"; // the memory-point shop
inline const std::string StageObjeRows = ShopBody + "Pages/StageObjePage/Scroll/Viewport/Content/NodeParent/";
inline const std::string MemoryPointConfirm = "Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton";
inline const std::string IdleBody = "Canvas/Dialogs/LeaveAloneDialog/Body/"; // the idle-earnings offer
inline constexpr const char* IdKey = "Lumo.User.GenerateId.Key";             // the device store's account id

// The way to the next room that several flows share, from a fresh data dir, in three runs:
// 1. FiveThrows: five landing throws, from frame 220 to 1880, clear the first mission (the first cup-in makes the
//    first level-up affordable and opens its tutorial page; both pages closed). FirstMissionAndLevelUp: then its
//    claim (2 memory points from the server) at 1930 and the Level button's quick level-up at 2010.
//    TwoMissions: a second quick level-up (the mug at Lv.3, the second mission), the shop closed and that claim at
//    2100: 4 memory points. Nothing runs after frame 2130.
// 2. SecondBallAndNinetyThrows: on a restart, the second ball bought from the shop (its page shows the ball
//    tutorial) and the third mission's claim; ninety throws from frame 450, the fourth mission's claim at
//    NinetyThrowsEnd + 340: 10 memory points.
// 3. BuyRoomTwo: on a restart, room 1's six stage objects and the second cup from the memory-point shop (9 memory
//    points); the purchase offers the move to room 2 at once, and "Go now" is clicked at RoomTwoGo.
std::string FiveThrows();
std::string FirstMissionAndLevelUp();
std::string TwoMissions();
std::string SecondBallAndNinetyThrows();
constexpr int NinetyThrowsEnd = 450 + 90 * 330; // the frame after the ninetieth throw's slot
std::string BuyRoomTwo();
constexpr int RoomTwoGo = 450;

} // namespace E2E

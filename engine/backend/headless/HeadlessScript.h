#pragma once
// The headless runner's script: one command per line, "at FRAME COMMAND ...", '#' starts a comment.
//   at 120 down 540 1500      pointer pressed at screen pixel (540, 1500), origin top left
//   at 126 move 540 900
//   at 127 up 540 900
//   at 200 click Canvas/Footer/ShopButton   press and release on a UI element found by hierarchy path
//   at 210 type 0123-4567-89AB          typed text (one word) for the focused text field, as a keyboard would
//   at 300 pause | resume | quit
//   at 301 advance 3600       device (and embedded server) clocks move 3600 s forward
//   at 400 server stop | start   the embedded game server stops (as a crashed or switched-off server: every
//                             request fails to connect) or starts again on the same port and database
// Frames count from 0; a command runs before the input step of its frame. Lines run in file order within a frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct ScriptCommand {
    enum class Kind { Down, Move, Up, Click, Type, Pause, Resume, Advance, Quit, Server };
    int line = 0; // 1-based line in the file
    std::uint64_t frame = 0;
    Kind kind = Kind::Down;
    float x = 0, y = 0; // Down, Move, Up
    std::string path;   // Click; the text of Type; Server: "stop" or "start"
    double seconds = 0; // Advance
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands; // sorted by frame, file order kept within a frame
    std::string error;                   // empty when the whole text parsed; names the line otherwise
};

ScriptParseResult ParseHeadlessScript(std::string_view text, std::string_view fileName = "script");

} // namespace Engine

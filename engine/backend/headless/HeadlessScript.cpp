/*
 * Turns the text of an input script into a list of commands ordered by frame. ParseHeadlessScript
 * cuts the text into lines, drops comments, splits the rest with Words and checks each command's
 * argument count and values before storing it. The first bad line ends the parse with an error and
 * no commands, so a caller never gets half a script.
 */
#include "engine/backend/headless/HeadlessScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace Engine {
namespace {

// The words are views into the line, so they hold only as long as the script text does. A carriage
// return counts as a blank, which lets files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word has to be the number: "12" passes, while "12x", an empty word or a value too
// large for T fails. For the unsigned frame "-1" fails as well.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan" as numbers, which are no use as a coordinate or a
// duration.
bool ParseFinite(std::string_view word, double& out) { return ParseNumber(word, out) && std::isfinite(out); }

} // namespace

ScriptParseResult ParseHeadlessScript(std::string_view text, std::string_view fileName) {
    ScriptParseResult result;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        // The last line needs no newline: the end of the text closes it.
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // The cut comes before the split, so '#' starts a comment even inside a word, and a click
        // path or typed text cannot contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = Words(line);
        if (w.empty()) {
            if (nl == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& why) {
            std::ostringstream os;
            os << fileName << ":" << lineNo << ": " << why << ": \"" << std::string(line) << "\"";
            result.error = os.str();
            // Drops the commands of the good lines before this one, so an error always comes with
            // an empty list.
            result.commands.clear();
            return result;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (w.size() < 3 || w[0] != "at") return fail("expected \"at FRAME COMMAND\"");
        if (!ParseNumber(w[1], c.frame)) return fail("the frame is not a whole number");
        const std::string_view cmd = w[2];
        // Cannot wrap below zero, as lines of fewer than three words were refused above.
        const std::size_t args = w.size() - 3;
        if (cmd == "down" || cmd == "move" || cmd == "up") {
            double x, y;
            if (args != 2 || !ParseFinite(w[3], x) || !ParseFinite(w[4], y)) return fail("expected two coordinates");
            c.kind = cmd == "down"   ? ScriptCommand::Kind::Down
                     : cmd == "move" ? ScriptCommand::Kind::Move
                                     : ScriptCommand::Kind::Up;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (cmd == "click") {
            if (args != 1) return fail("expected one hierarchy path");
            c.kind = ScriptCommand::Kind::Click;
            c.path = std::string(w[3]);
        } else if (cmd == "type") {
            if (args != 1) return fail("expected one word of text");
            c.kind = ScriptCommand::Kind::Type;
            c.path = std::string(w[3]);
        } else if (cmd == "advance") {
            // Zero is accepted, a negative number is not: the script can only move the clocks
            // forward.
            if (args != 1 || !ParseFinite(w[3], c.seconds) || c.seconds < 0)
                return fail("expected a number of seconds, 0 or more");
            c.kind = ScriptCommand::Kind::Advance;
        } else if (cmd == "server") {
            if (args != 1 || (w[3] != "stop" && w[3] != "start")) return fail("expected \"stop\" or \"start\"");
            c.kind = ScriptCommand::Kind::Server;
            c.path = std::string(w[3]);
        } else if (cmd == "pause" || cmd == "resume" || cmd == "quit") {
            if (args != 0) return fail("unexpected arguments");
            c.kind = cmd == "pause"    ? ScriptCommand::Kind::Pause
                     : cmd == "resume" ? ScriptCommand::Kind::Resume
                                       : ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + std::string(cmd) + "\"");
        }
        result.commands.push_back(std::move(c));
        if (nl == text.size()) break;
    }
    // Stable, because order within a frame matters: "at 5 down", "at 3 click", "at 5 up" become
    // click, down, up, and the release cannot slip ahead of its press.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    return result;
}

} // namespace Engine

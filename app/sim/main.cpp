// tossway-sim: plays the master data forward on the game's own rules and writes a minute-by-minute table and a
// plot of it (gnuplot). Exit code 0, 2 for flags that do not parse or a master file that does not load, 1 when
// the table or the plot cannot be written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>

#include "app/sim/EconomySim.h"
#include "server/EmbeddedServer.h"

namespace {

// The column order is a contract with Plot, which picks columns by number: 2 game points, 3 points
// per second, 5 diamonds, 7 rooms, 9 balls, 10 missions, 14 decorations. A column inserted before
// the fourteenth shifts the curves onto the wrong data. The cup columns vary in number with the
// master, so they follow the fixed ones.
void WriteCsv(std::ostream& out, const SimResult& r) {
    out << "minute,game_point,points_per_second,memory_point,diamond,video_ticket,rooms,room,balls,missions,throws,"
           "cup_ins,time_tickets,decorations";
    // The first row decides how many cup columns the header gets, so every row must hold as many
    // levels or its last two fields slide out of place. Without rows the header has no cup
    // columns.
    const std::size_t cups = r.rows.empty() ? 0 : r.rows.front().cupLevels.size();
    for (std::size_t i = 0; i < cups; ++i) out << ",cup" << i + 1 << "_level";
    out << ",wait_seconds,bought\n";
    char buf[64];
    for (const SimRow& row : r.rows) {
        out << row.minute;
        // Six significant digits keep huge balances short: 1234567 is written as 1.23457e+06.
        std::snprintf(buf, sizeof buf, ",%.6g,%.6g", row.gamePoint, row.pointsPerSecond);
        out << buf << ',' << row.memoryPoint << ',' << row.diamond << ',' << row.videoTicket << ',' << row.rooms << ','
            << row.room << ',' << row.balls << ',' << row.missions << ',' << row.throws << ',' << row.cupIns << ','
            << row.timeTickets << ',' << row.decorations;
        for (int level : row.cupLevels) out << ',' << level;
        std::snprintf(buf, sizeof buf, ",%.1f", row.waitSeconds);
        // The quotes keep a comma inside the text from starting another field.
        out << buf << ",\"" << row.bought << "\"\n";
    }
}

// The plot: points and income per second on a log scale, rooms, balls and missions on a linear one, the rooms'
// arrivals and the last ball marked. gnuplot reads the table and a script from files of a private folder.
bool Plot(const std::filesystem::path& csv, const std::filesystem::path& png, const SimResult& r,
          const std::string& title) {
    // mkdtemp replaces the X's in place, so this has to be a writable array, and dir points into
    // it.
    char pattern[] = "/tmp/tossway-sim-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) return false;
    const std::filesystem::path script = std::filesystem::path(dir) / "plot.gp";
    {
        // The stream lives in its own block so that it is flushed and closed before gnuplot opens
        // the script.
        std::ofstream gp(script);
        gp << "set terminal pngcairo size 1400,900 noenhanced font 'sans,11'\n";
        gp << "set output '" << png.string() << "'\n";
        gp << "set datafile separator ','\nset key bottom right box opaque\nset grid\n";
        gp << "set title '" << title << "'\n";
        gp << "set xlabel 'minutes of play'\nset ylabel 'game points, points per second (log)'\n";
        gp << "set logscale y\nset format y '1e%L'\nset y2label 'rooms, balls, missions, decorations, diamonds / 10'\n"
              "set y2tics\n";
        gp << "set ytics nomirror\n";
        int n = 0;
        // Draws a full-height dashed line with a label beside it. The x axis counts minutes, hence
        // the division by 60, while y is a fraction of the plot's height. Arrow and label share
        // the tag n, raised on each call so that a later mark does not replace an earlier one.
        const auto mark = [&gp, &n](double seconds, const std::string& label, const char* colour, double y) {
            ++n;
            gp << "set arrow " << n << " from " << seconds / 60 << ", graph 0 to " << seconds / 60
               << ", graph 1 nohead dt 2 lc rgb '" << colour << "'\n";
            gp << "set label " << n << " '" << label << "' at " << seconds / 60 << ", graph " << y
               << " offset 0.5,0 tc rgb '" << colour << "'\n";
        };
        // Index 0 is room 1, owned from the start, so marks begin at room 2. Label heights
        // alternate (room 2 at 0.97, room 3 at 0.93) to keep rooms bought close together readable.
        for (std::size_t i = 1; i < r.roomAt.size(); ++i)
            if (r.roomAt[i] >= 0) mark(r.roomAt[i], "room " + std::to_string(i + 1), "#555555", i % 2 ? 0.97 : 0.93);
        if (r.allBallsAt >= 0) mark(r.allBallsAt, "all balls", "#cc6600", 0.90);
        if (r.allMissionsAt >= 0) mark(r.allMissionsAt, "all missions", "#006600", 0.84);
        // A log axis cannot show zero, so 1/0, which gnuplot treats as undefined, drops those
        // points. "skip 1" passes over the header and '' reads the same table again. Counts use
        // the right-hand axis, with diamonds divided by ten to fit beside them: 250 are drawn at
        // 25.
        gp << "plot '" << csv.string() << "' using 1:($2>0?$2:1/0) skip 1 with lines lw 2 title 'game points', \\\n"
           << "     '' using 1:($3>0?$3:1/0) skip 1 with lines lw 2 title 'points per second', \\\n"
           << "     '' using 1:7 skip 1 axes x1y2 with steps title 'rooms', \\\n"
           << "     '' using 1:9 skip 1 axes x1y2 with steps title 'balls', \\\n"
           << "     '' using 1:10 skip 1 axes x1y2 with steps title 'missions cleared', \\\n"
           << "     '' using 1:14 skip 1 axes x1y2 with steps lw 2 title 'decorations', \\\n"
           << "     '' using 1:($5/10) skip 1 axes x1y2 with steps dt 3 title 'diamonds / 10'\n";
    }
    const std::string command = "gnuplot '" + script.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // Removed before the result is judged, so a failed drawing leaves no folder behind either.
    std::filesystem::remove_all(dir);
    // A picture from an earlier run would pass the existence test alone, so gnuplot's status has
    // to be zero as well.
    return status == 0 && std::filesystem::exists(png);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tossway economy simulator: plays the master data forward on the game's own rules"};
    std::string strategy = "no-adverts", csvPath, plotPath, master;
    // The options below write straight into this struct, so a flag that is not given keeps the
    // default from SimOptions.
    SimOptions o;
    app.add_option("--strategy", strategy, "adverts, no-adverts or idle")
        ->check(CLI::IsMember({"adverts", "no-adverts", "idle"}));
    app.add_option("--hours", o.hours, "hours of game time")->check(CLI::Range(0.0, 1000.0));
    app.add_option("--csv", csvPath, "minute-by-minute table (CSV)");
    app.add_option("--plot", plotPath, "plot of the table (PNG, drawn by gnuplot)");
    std::string eventsPath;
    app.add_option("--events", eventsPath, "every purchase, claim and use, one a line (CSV: seconds,kind,what,cost)");
    app.add_option("--master", master, "master data file (default: the server's assets/server/master.json)");
    // The lower bound is the 3 s reload, which a throw cannot beat.
    app.add_option("--throw-seconds", o.throwSeconds, "seconds between throws while playing")->check(CLI::Range(3.0, 600.0));
    app.add_option("--success-rate", o.successRate, "share of the throws that land")->check(CLI::Range(0.0, 1.0));
    app.add_option("--idle-play", o.idlePlaySeconds, "idle strategy: seconds played per session")->check(CLI::Range(1.0, 1e6));
    app.add_option("--idle-away", o.idleAwaySeconds, "idle strategy: seconds away between sessions")->check(CLI::Range(0.0, 1e6));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and returns 0 for --help; every other code is folded
        // into 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // IsMember has already refused other words, so the last branch can only mean no-adverts.
    o.strategy = strategy == "adverts"   ? SimOptions::Strategy::Adverts
                 : strategy == "idle"    ? SimOptions::Strategy::Idle
                                         : SimOptions::Strategy::NoAdverts;
    if (master.empty()) master = TosswayServer::EmbeddedServer::DefaultMasterPath();
    try {
        // Run receives nothing but the options, so the master tables must be in MstData before it
        // is called.
        EconomySim::LoadMaster(master);
    } catch (const std::exception& e) {
        std::cerr << "tossway-sim: " << e.what() << "\n";
        return 2;
    }
    const SimResult r = EconomySim::Run(o);

    if (!csvPath.empty()) {
        std::ofstream out(csvPath);
        WriteCsv(out, r);
        // A file that could not be opened also ends up here: its stream drops all output and stays
        // in the failed state.
        if (!out) {
            std::cerr << "tossway-sim: cannot write " << csvPath << "\n";
            return 1;
        }
    }
    if (!eventsPath.empty()) {
        std::ofstream out(eventsPath);
        out << "seconds,kind,what,cost\n";
        char buf[64];
        for (const SimEvent& e : r.events) {
            std::snprintf(buf, sizeof buf, "%.1f,", e.at);
            out << buf << e.kind << ",\"" << e.what << "\",";
            std::snprintf(buf, sizeof buf, "%.6g\n", e.cost);
            out << buf;
        }
        if (!out) {
            std::cerr << "tossway-sim: cannot write " << eventsPath << "\n";
            return 1;
        }
    }
    if (!plotPath.empty()) {
        // gnuplot needs the table on disk. Without --csv a temporary one is written next to the
        // picture, out.png giving out.png.csv, and temp stays empty when the user's own table is
        // used, which must be kept.
        std::filesystem::path table = csvPath;
        std::filesystem::path temp;
        if (table.empty()) {
            temp = plotPath + ".csv";
            std::ofstream out(temp);
            WriteCsv(out, r);
            table = temp;
        }
        const bool ok = Plot(std::filesystem::absolute(table), std::filesystem::absolute(plotPath), r,
                             std::string("Tossway pacing: ") + EconomySim::StrategyName(o.strategy) + ", " +
                                 std::filesystem::path(master).filename().string());
        // Comes before the check of ok so that the temporary table goes after a failure too.
        if (!temp.empty()) std::filesystem::remove(temp);
        if (!ok) {
            std::cerr << "tossway-sim: gnuplot could not draw " << plotPath << "\n";
            return 1;
        }
    }
    // A summary of the marks the pacing is judged by.
    std::printf("strategy %s, %.2f h\n", EconomySim::StrategyName(o.strategy), o.hours);
    std::printf("first level-up affordable at %.1f s\n", r.firstLevelUpAffordable);
    // Times are printed as minutes:seconds with the seconds padded to two digits: 425.8 s gives
    // 7:05. A room not bought by the end shows "-".
    for (std::size_t i = 1; i < r.roomAt.size(); ++i)
        std::printf("room %zu at %s\n", i + 1,
                    r.roomAt[i] < 0 ? "-" : (std::to_string(static_cast<int>(r.roomAt[i] / 60)) + ":" +
                                             (static_cast<int>(r.roomAt[i]) % 60 < 10 ? "0" : "") +
                                             std::to_string(static_cast<int>(r.roomAt[i]) % 60))
                                                .c_str());
    // The window is cut to the run's length, so half an hour of play is judged over 1800 s and not
    // over an hour it never reached.
    std::printf("longest stretch with nothing to do in the first hour: %.0f s\n",
                r.LongestDryStretch(std::min(3600.0, o.hours * 3600)));
    const std::vector<double> sinks = r.MinLevelCostSeconds();
    // A cup with no level-up made while it had income prints -1.0.
    for (std::size_t i = 0; i < sinks.size(); ++i)
        std::printf("cup %zu: cheapest level-up %.1f s of its own income\n", i + 1, sinks[i]);
    // Here too -1 stands for a goal not reached during the run.
    std::printf("all balls at %.0f s, all missions at %.0f s\n", r.allBallsAt, r.allMissionsAt);
    return 0;
}

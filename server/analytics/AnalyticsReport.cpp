/*
 * Reads every stored hit once, tallies it by day and by name, and gives the tally either as tables
 * for the shared report renderer or as aligned text laid out here. Both forms start from Count, so
 * their figures follow the same rules. The maps keep days and names sorted, and the output relies
 * on that order.
 */
#include "server/analytics/AnalyticsReport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "server/admin/Reports.h"
#include "server/http/Form.h"

namespace TosswayServer {
namespace {

// Serves for one day and also for the grand total. The set makes a client with many hits count
// once.
struct Day {
    long screens = 0;
    long events = 0;
    std::set<std::string> clients;
};

// The zero-padded year, month and day sort as text in date order, which the map of days depends
// on.
std::string DayOf(TimePoint t) {
    const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(t)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

// The column widths repeat those of the header in AnalyticsReport; change both together.
std::string TextRow(const std::string& first, long a, long b, long c) {
    char text[160];
    std::snprintf(text, sizeof text, "%-12s %12ld %8ld %8ld\n", first.c_str(), a, b, c);
    return text;
}

// The total keeps its own client set because daily figures cannot be added up: one client seen on
// two days counts 1 on each day and 1 in the total.
struct Tally {
    std::map<std::string, Day> days;
    std::map<std::string, long> screens, events;
    Day total;
    long unreadable = 0;
};

Tally Count(Store& store) {
    Tally t;
    store.ForEachAnalyticsHit([&](const StoredAnalyticsHit& hit) {
        Day& day = t.days[DayOf(hit.receivedAt)];
        // Both stay empty when the query cannot be parsed or lacks the field. The hit is still
        // counted, under the empty name and the empty client id.
        std::string cid, name;
        try {
            const Form f = Form::Parse(hit.query);
            cid = std::string(f.Find("cid").value_or(""));
            // Events are named by "ec"; every other hit type is taken as a screen view and named
            // by "cd".
            name = std::string(f.Find(hit.hitType == "event" ? "ec" : "cd").value_or(""));
        } catch (const std::exception&) {
            ++t.unreadable; // stored by an older collector that checked less
        }
        day.clients.insert(cid);
        t.total.clients.insert(cid);
        if (hit.hitType == "event") {
            ++day.events;
            ++t.total.events;
            ++t.events[name];
        } else {
            ++day.screens;
            ++t.total.screens;
            ++t.screens[name];
        }
    });
    return t;
}

} // namespace

std::vector<ReportTable> AnalyticsTables(Store& store) {
    const Tally t = Count(store);
    std::vector<ReportTable> tables(3);
    tables[0] = {"analytics hits per day (UTC)", {"day", "screen views", "events", "clients"}, {}};
    for (const auto& [day, d] : t.days)
        tables[0].rows.push_back(
            {day, std::to_string(d.screens), std::to_string(d.events), std::to_string(d.clients.size())});
    // Written even when there are no hits, as a row of zeros.
    tables[0].rows.push_back({"total", std::to_string(t.total.screens), std::to_string(t.total.events),
                              std::to_string(t.total.clients.size())});
    tables[1] = {"screens", {"screen", "views"}, {}};
    for (const auto& [name, n] : t.screens) tables[1].rows.push_back({name, std::to_string(n)});
    tables[2] = {"events", {"event", "count"}, {}};
    for (const auto& [name, n] : t.events) tables[2].rows.push_back({name, std::to_string(n)});
    return tables;
}

std::string AnalyticsReport(Store& store) {
    const Tally t = Count(store);
    const auto& days = t.days;
    const auto& screens = t.screens;
    const auto& events = t.events;
    const Day& total = t.total;
    const long unreadable = t.unreadable;
    std::string out = "analytics hits per day (UTC)\n";
    char header[160];
    std::snprintf(header, sizeof header, "%-12s %12s %8s %8s\n", "day", "screen views", "events", "clients");
    out += header;
    for (const auto& [day, d] : days) out += TextRow(day, d.screens, d.events, static_cast<long>(d.clients.size()));
    out += TextRow("total", total.screens, total.events, static_cast<long>(total.clients.size()));
    // An empty map writes nothing, not even its title; otherwise an empty line sets the block off
    // from the one before.
    auto byName = [&out](const char* title, const std::map<std::string, long>& counts) {
        if (counts.empty()) return;
        out += "\n";
        out += title;
        out += "\n";
        for (const auto& [name, n] : counts) {
            char line[200];
            std::snprintf(line, sizeof line, "  %-32s %8ld\n", name.c_str(), n);
            out += line;
        }
    };
    byName("screens", screens);
    byName("events", events);
    if (unreadable) out += "\n" + std::to_string(unreadable) + " hit(s) could not be read\n";
    return out;
}

} // namespace TosswayServer

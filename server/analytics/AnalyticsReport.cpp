/*
 * Renders the stored hits as a plain-text report. One pass over the store fills all the counters,
 * and the text is put together afterwards. The counters sit in ordered maps, so days and names
 * come out sorted.
 */
#include "server/analytics/AnalyticsReport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "server/http/Form.h"

namespace TosswayServer {
namespace {

struct Day {
    long screens = 0;
    long events = 0;
    std::set<std::string> clients;
};

// Floors to the UTC day, so 23:59:59 and the following 00:00:00 land in different rows. Zero
// padding makes the text order of the keys the date order.
std::string DayOf(TimePoint t) {
    const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(t)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

std::string Row(const std::string& first, long a, long b, long c) {
    char text[160];
    std::snprintf(text, sizeof text, "%-12s %12ld %8ld %8ld\n", first.c_str(), a, b, c);
    return text;
}

} // namespace

std::string AnalyticsReport(Store& store) {
    std::map<std::string, Day> days;
    std::map<std::string, long> screens, events;
    Day total;
    long unreadable = 0;
    store.ForEachAnalyticsHit([&](const StoredAnalyticsHit& hit) {
        Day& day = days[DayOf(hit.receivedAt)];
        std::string cid, name;
        try {
            const Form f = Form::Parse(hit.query);
            cid = std::string(f.Find("cid").value_or(""));
            name = std::string(f.Find(hit.hitType == "event" ? "ec" : "cd").value_or(""));
        } catch (const std::exception&) {
            // The hit still counts below, with whatever was not read left empty.
            ++unreadable; // stored by an older collector that checked less
        }
        day.clients.insert(cid);
        // The total keeps its own set: a client seen on three days adds one to each day but only
        // one to the total, which can be less than the sum of the rows.
        total.clients.insert(cid);
        if (hit.hitType == "event") {
            ++day.events;
            ++total.events;
            ++events[name];
        } else {
            // Any type other than "event" counts as a screen view.
            ++day.screens;
            ++total.screens;
            ++screens[name];
        }
    });
    std::string out = "analytics hits per day (UTC)\n";
    char header[160];
    std::snprintf(header, sizeof header, "%-12s %12s %8s %8s\n", "day", "screen views", "events", "clients");
    out += header;
    for (const auto& [day, d] : days) out += Row(day, d.screens, d.events, static_cast<long>(d.clients.size()));
    out += Row("total", total.screens, total.events, static_cast<long>(total.clients.size()));
    auto byName = [&out](const char* title, const std::map<std::string, long>& counts) {
        // Without counts the heading is left out too.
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

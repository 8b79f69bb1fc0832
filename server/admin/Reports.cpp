/*
 * Turns the store's rows into titled tables of text and prints them as aligned columns or CSV.
 * RunReport picks the report by name, a table builder runs its SQL through ForEachRow and gathers
 * the figures in ordered maps, and RenderTables formats the result. Days are whole numbers counted
 * from the Unix epoch in UTC, obtained by dividing microsecond times, and become dates only when a
 * row is written. The code keeps no state between calls.
 */
#include "server/admin/Reports.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "server/api/Economy.h"

namespace TosswayServer {
namespace {

// The SQL below spells the same number out as 86400000000, so both must stay equal for days from
// the two sources to match.
constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

std::string DayText(std::int64_t day) { // days since the Unix epoch -> "2026-01-01"
    const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

// A missing column, a NULL or text that is no number counts as 0, so one odd cell does not abort a
// report. A SUM over no rows, for example, is NULL.
std::int64_t Int(const Row& row, std::size_t i) {
    if (i >= row.size() || !row[i]) return 0;
    try {
        return std::stoll(*row[i]);
    } catch (const std::exception&) {
        return 0;
    }
}
std::string Text(const Row& row, std::size_t i) { return i < row.size() && row[i] ? *row[i] : std::string(); }

std::string Percent(std::int64_t part, std::int64_t whole) {
    // Without a base there is no rate, so a dash is shown instead of dividing by zero. 1 of 3
    // gives "33.3%".
    if (whole <= 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * double(part) / double(whole));
    return text;
}

// Granted and spent per day and source, summed in the database.
struct Flow {
    // Both amounts are kept as positive numbers; the direction is in the field, not in a sign.
    std::int64_t granted = 0, spent = 0, movements = 0;
};
using Flows = std::map<std::pair<std::int64_t, std::string>, Flow>; // (day, source)

ReportTable FlowTable(const std::string& title, const Flows& flows) {
    ReportTable t{title, {"day", "source", "granted", "spent", "movements"}, {}};
    std::map<std::int64_t, Flow> perDay;
    Flow all;
    // The map orders its keys by day and then source, so the rows come out sorted without an ORDER
    // BY in the queries.
    for (const auto& [key, f] : flows) {
        t.rows.push_back({DayText(key.first), key.second, std::to_string(f.granted), std::to_string(f.spent),
                          std::to_string(f.movements)});
        all.granted += f.granted;
        all.spent += f.spent;
        all.movements += f.movements;
    }
    t.rows.push_back({"total", "", std::to_string(all.granted), std::to_string(all.spent),
                      std::to_string(all.movements)});
    return t;
}

// The argument is the number of decimal digits of a balance, with 0 reserved for an empty one: 250
// has 3 digits and falls in "100-999".
const char* BucketName(std::int64_t digits) {
    static const char* names[] = {"0", "1-9", "10-99", "100-999", "1000-9999", "10000-99999", "100000-999999"};
    return digits >= 0 && digits < 7 ? names[digits] : "1000000+";
}

// Cell text that a spreadsheet reads as it stands: quoted when it holds a separator, a quote or a line break,
// and a leading '=', '+', '-' or '@' of a text (a formula to a spreadsheet) kept as text with a quote mark.
std::string CsvCell(const std::string& cell) {
    std::string text = cell;
    // Numbers are exempt from the quote mark, so "-5" stays a number while "=A1" becomes "'=A1".
    // At least one digit is required, and a lone "-" is spared by the size test below.
    const bool number = !text.empty() && text.find_first_not_of("0123456789.-%") == std::string::npos &&
                        text.find_first_of("0123456789") != std::string::npos;
    if (!number && text.size() > 1 && std::string_view("=+-@").find(text.front()) != std::string_view::npos)
        text.insert(0, "'");
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // CSV writes a quote inside a quoted cell twice: a"b,c becomes "a""b,c".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Unlike the test in CsvCell this accepts a bare "-", so the dash standing for a missing figure
// lines up with the numbers in its column.
bool LooksNumeric(const std::string& cell) {
    return !cell.empty() && cell.find_first_not_of("0123456789.-%") == std::string::npos;
}

} // namespace

std::vector<ReportTable> EconomyTables(Store& store) {
    Flows diamonds;
    store.ForEachRow("SELECT created_at / 86400000000, reason, "
                     "SUM(CASE WHEN add_value > 0 THEN add_value ELSE 0 END), "
                     "SUM(CASE WHEN add_value < 0 THEN -add_value ELSE 0 END), COUNT(*) "
                     "FROM diamond_history GROUP BY created_at / 86400000000, reason",
                     {}, [&](const Row& r) {
                         // The query groups by the same day and reason that form the key, so each
                         // key arrives once and plain assignment is enough.
                         diamonds[{Int(r, 0), Text(r, 1)}] = Flow{Int(r, 2), Int(r, 3), Int(r, 4)};
                     });
    // Memory points: the server's records, one JSON object per movement.
    Flows points;
    store.ForEachRow("SELECT created_at, fields FROM client_history WHERE kind = ?", {Economy::kMemoryPointRecord},
                     [&](const Row& r) {
                         // The last argument turns parse exceptions off: malformed text yields a
                         // discarded value, which is not an object, and the record is skipped.
                         const auto record = nlohmann::json::parse(Text(r, 1), nullptr, false);
                         if (!record.is_object()) return;
                         const std::int64_t before = record.value("before", std::int64_t(0));
                         const std::int64_t after = record.value("after", std::int64_t(0));
                         // Unlike the diamonds, these rows arrive one per movement, so the entry
                         // is created on first use and added to. A record without a reason is
                         // gathered under "?".
                         Flow& f = points[{Int(r, 0) / kMicrosPerDay, record.value("reason", std::string("?"))}];
                         (after > before ? f.granted : f.spent) += after > before ? after - before : before - after;
                         // A change from 30 to 50 adds 20 to granted, and one from 50 to 20 adds
                         // 30 to spent. Equal amounts add nothing but still count as a movement.
                         ++f.movements;
                     });
    std::vector<ReportTable> tables;
    tables.push_back(FlowTable("diamonds per day (UTC) by source", diamonds));
    tables.push_back(FlowTable("memory points per day (UTC) by source", points));

    ReportTable balances{"balances: accounts by amount held", {"amount", "diamonds", "memory points"}, {}};
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> buckets; // digits -> (diamond, memory point)
    std::int64_t accounts = 0, diamondSum = 0, pointSum = 0;
    // A column name cannot be bound as a parameter, so it is printed into the text; it comes from
    // the two literals in the loop and never from input. GROUP BY 1 groups by the first selected
    // expression, the digit count.
    const char* bucketSql = "SELECT CASE WHEN %s = 0 THEN 0 ELSE length(CAST(%s AS TEXT)) END, COUNT(*), SUM(%s) "
                            "FROM users GROUP BY 1";
    for (int currency = 0; currency < 2; ++currency) {
        const char* column = currency == 0 ? "diamond" : "memory_point";
        char sql[256];
        std::snprintf(sql, sizeof sql, bucketSql, column, column, column);
        store.ForEachRow(sql, {}, [&](const Row& r) {
            // The entry starts with two zeros, so a bucket found for one currency shows 0 for the
            // other.
            auto& b = buckets[Int(r, 0)];
            (currency == 0 ? b.first : b.second) += Int(r, 1);
            // Both passes cover the same users, so accounts are counted in the first alone; adding
            // them in both would double the figure.
            if (currency == 0) {
                accounts += Int(r, 1);
                diamondSum += Int(r, 2);
            } else {
                pointSum += Int(r, 2);
            }
        });
    }
    for (const auto& [digits, counts] : buckets)
        balances.rows.push_back({BucketName(digits), std::to_string(counts.first), std::to_string(counts.second)});
    balances.rows.push_back({"accounts", std::to_string(accounts), std::to_string(accounts)});
    balances.rows.push_back({"held in all", std::to_string(diamondSum), std::to_string(pointSum)});
    tables.push_back(std::move(balances));
    return tables;
}

std::vector<ReportTable> PlayersTables(Store& store, TimePoint now) {
    // The day still running, by the server's clock rather than the database's.
    const std::int64_t today = now.time_since_epoch().count() / kMicrosPerDay;
    // An account is active on the day it registered and on every day it logged in.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> days; // day -> (registrations, active)
    // Either query may create a day's entry, so a day with logins but no registrations still gets
    // a row, with 0 for the missing figure.
    store.ForEachRow("SELECT insert_time / 86400000000, COUNT(*) FROM users GROUP BY insert_time / 86400000000", {},
                     [&](const Row& r) { days[Int(r, 0)].first = Int(r, 1); });
    // UNION drops duplicate pairs of user and day, so an account that registers and logs in five
    // times on one day is active once. UNION ALL would count each login.
    store.ForEachRow("SELECT day, COUNT(*) FROM ("
                     "SELECT user_id, created_at / 86400000000 AS day FROM client_history WHERE kind = ? "
                     "UNION SELECT user_id, insert_time / 86400000000 AS day FROM users) a GROUP BY day",
                     {Economy::kLoginRecord}, [&](const Row& r) { days[Int(r, 0)].second = Int(r, 1); });
    ReportTable daily{"accounts per day (UTC)", {"day", "registrations", "active accounts"}, {}};
    for (const auto& [day, d] : days)
        daily.rows.push_back({DayText(day), std::to_string(d.first), std::to_string(d.second)});

    ReportTable returns{"return by install day (UTC): accounts active again on the day after and a week after",
                        {"install day", "installs", "day-1 returned", "day-1 rate", "day-7 returned", "day-7 rate"},
                        {}};
    // The LEFT JOIN keeps accounts that never logged in, which still count as installs. It also
    // repeats an account for each of its login days, which is why the counts are DISTINCT.
    store.ForEachRow(
        "SELECT u.insert_time / 86400000000 AS d, COUNT(DISTINCT u.user_id), "
        "COUNT(DISTINCT CASE WHEN l.day = u.insert_time / 86400000000 + 1 THEN u.user_id END), "
        "COUNT(DISTINCT CASE WHEN l.day = u.insert_time / 86400000000 + 7 THEN u.user_id END) "
        "FROM users u LEFT JOIN (SELECT DISTINCT user_id, created_at / 86400000000 AS day FROM client_history "
        "WHERE kind = ?) l ON l.user_id = u.user_id GROUP BY u.insert_time / 86400000000 ORDER BY 1",
        {Economy::kLoginRecord}, [&](const Row& r) {
            const std::int64_t day = Int(r, 0), installs = Int(r, 1);
            auto figure = [&](std::int64_t after, std::int64_t returned, bool rate) {
                // With today at 100, installs of day 98 show their day-1 figure because 99 is
                // over, but "-" for day 7 because 105 is still to come. Installs of day 99 show
                // "-" for both.
                if (day + after >= today) return std::string("-"); // that day has not ended yet
                return rate ? Percent(returned, installs) : std::to_string(returned);
            };
            returns.rows.push_back({DayText(day), std::to_string(installs), figure(1, Int(r, 2), false),
                                    figure(1, Int(r, 2), true), figure(7, Int(r, 3), false),
                                    figure(7, Int(r, 3), true)});
        });
    return {std::move(daily), std::move(returns)};
}

std::string RenderTables(const std::vector<ReportTable>& tables, ReportFormat format) {
    std::string out;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ReportTable& table = tables[t];
        if (t > 0) out += "\n";
        if (format == ReportFormat::Csv) {
            out += CsvCell(table.title) + "\n";
            auto line = [&out](const std::vector<std::string>& cells) {
                // All columns go through the same quoting, headers included, and the comma is put
                // before each cell but the first.
                for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + CsvCell(cells[i]);
                out += "\n";
            };
            line(table.columns);
            for (const auto& row : table.rows) line(row);
            continue;
        }
        std::vector<std::size_t> widths(table.columns.size());
        for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = table.columns[i].size();
        for (const auto& row : table.rows) {
            // The header decides the number of columns: in text form, surplus cells of a row are
            // dropped and missing ones are printed blank.
            for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        }
        out += table.title + "\n";
        auto line = [&](const std::vector<std::string>& cells, bool header) {
            std::string text;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                const std::string cell = i < cells.size() ? cells[i] : std::string();
                // The lengths are unsigned, so the min keeps a cell wider than its column from
                // wrapping round to a huge padding.
                const std::string pad(widths[i] - std::min(widths[i], cell.size()), ' ');
                if (i) text += "  ";
                // Numbers line up on the right, names on the left (a header over numbers too).
                const bool right = i > 0 && (header ? !table.rows.empty() && LooksNumeric(table.rows[0][i])
                                                    : LooksNumeric(cell));
                // A header follows the first row's cell in its column, so that row must have at
                // least as many cells as the header. The first column is always set to the left.
                text += right ? pad + cell : cell + pad;
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out += text + "\n";
        };
        line(table.columns, true);
        for (const auto& row : table.rows) line(row, false);
        // Marks an empty table in the text form; in CSV it is just the title and the header line.
        if (table.rows.empty()) out += "(none)\n";
    }
    return out;
}

// These names must match the branches of RunReport; the admin address checks here first to refuse
// an unknown one as a bad request.
bool IsReportName(std::string_view name) { return name == "analytics" || name == "economy" || name == "players"; }

ReportFormat ParseReportFormat(std::string_view format) {
    // An empty format counts as text, so a query with "format=" works like one without it.
    if (format.empty() || format == "text") return ReportFormat::Text;
    if (format == "csv") return ReportFormat::Csv;
    throw std::invalid_argument("the format must be text or csv, not '" + std::string(format) + "'");
}

std::string AnalyticsReport(Store& store); // the text form of the analytics report, as it always was

// The time matters to the players report alone, where it decides which return days are over. An
// unknown name throws, for callers that did not ask IsReportName first.
std::string RunReport(Store& store, std::string_view name, ReportFormat format, TimePoint now) {
    if (name == "analytics")
        return format == ReportFormat::Text ? AnalyticsReport(store) : RenderTables(AnalyticsTables(store), format);
    if (name == "economy") return RenderTables(EconomyTables(store), format);
    if (name == "players") return RenderTables(PlayersTables(store, now), format);
    throw std::invalid_argument("no report named '" + std::string(name) + "' (analytics, economy or players)");
}

} // namespace TosswayServer

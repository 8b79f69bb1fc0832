#pragma once
// The operator's reports, read from either store while the server runs:
//   analytics  the analytics hits per day (UTC), then the screens and events by name
//   economy    per day, the diamonds and memory points granted and spent by source (the diamond history and the
//              server's memory-point records), then how the balances are spread over the accounts
//   players    registrations and daily active accounts per day, then day-1 and day-7 return by install day
// As plain text tables, or CSV for a spreadsheet: one block per table, the table's title alone on its first
// line, the column names on the second, blocks separated by an empty line.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.h"

namespace TosswayServer {

struct ReportTable {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

enum class ReportFormat { Text, Csv };

std::vector<ReportTable> AnalyticsTables(Store& store);
std::vector<ReportTable> EconomyTables(Store& store);
// 'now' bounds the return figures: a day that has not ended yet shows "-".
std::vector<ReportTable> PlayersTables(Store& store, TimePoint now);

std::string RenderTables(const std::vector<ReportTable>& tables, ReportFormat format);
bool IsReportName(std::string_view name);
// The named report as text; throws std::invalid_argument for an unknown name or format.
std::string RunReport(Store& store, std::string_view name, ReportFormat format, TimePoint now);
ReportFormat ParseReportFormat(std::string_view format); // "text" or "csv"; throws std::invalid_argument

} // namespace TosswayServer

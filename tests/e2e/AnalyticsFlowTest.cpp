// Analytics leaving the device: a headless first start against the embedded server delivers its screen views
// and events to the server's collector; offline nothing waits and nothing is retried.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/e2e/Harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Rows of one column of the server database, in order.
std::vector<std::string> Column(const fs::path& db, const std::string& sql) {
    // Opens the database read-only, so a wrong path fails instead of creating an empty file. A
    // failed open or prepare gives an empty list, and the callers' .at(0) then throws rather than
    // letting a missing table pass as a count of zero.
    std::vector<std::string> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when the open fails, so it is closed on this path too.
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// Value of one query parameter, not percent-decoded. The key is compared only where a field starts
// and includes the '=', so "t" does not match "tid=". For "v=1&t=event&cid=ab" and "t": the field
// at 0 fails, the next starts at 4 and ends at 11, and substr(6, 5) gives "event".
std::string Param(const std::string& query, const std::string& name) {
    const std::string key = name + "=";
    for (std::size_t at = 0; at < query.size();) {
        // The last field has no '&' after it; min turns npos into the query's size, and the step
        // to end + 1 then ends the loop.
        const std::size_t end = std::min(query.find('&', at), query.size());
        if (query.compare(at, key.size(), key) == 0) return query.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return "(absent)";
}

TEST(AnalyticsFlowTest, AFirstStartDeliversEveryScenesViewAndTheBootsEventsWithTheStoredClientId) {
    const E2E::Device device(E2E::TempDir("analytics-first"));
    const E2E::GameRun r = device.Run(300);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    const json& dump = r.dump;
    ASSERT_EQ(dump["scene"], "Game");
    const std::string cid = dump["store"]["Lumo.GoogleAnalytics.DeviceUniqueIdentifier"];
    ASSERT_EQ(cid.size(), 32u);

    const fs::path db = device.Data() / "server.sqlite3";
    std::vector<std::string> screens, events;
    for (const std::string& q : Column(db, "SELECT query FROM analytics_hits ORDER BY id")) {
        EXPECT_EQ(Param(q, "cid"), cid);
        EXPECT_EQ(Param(q, "tid"), "UA-TOSSWAY-1");
        if (Param(q, "t") == "appview") screens.push_back(Param(q, "cd"));
        if (Param(q, "t") == "event") events.push_back(Param(q, "ec"));
    }
    // The whole list is compared in row order, so a view that is missing, repeated or out of order
    // fails. An empty table fails here too, though the loop above would have checked nothing.
    // Events are tested for presence alone, so others may be among them.
    EXPECT_EQ(screens, (std::vector<std::string>{"Main", "Load", "Game"}));
    EXPECT_NE(std::find(events.begin(), events.end(), "login"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "test_login"), events.end());
    EXPECT_EQ(Column(db, "SELECT count(*) FROM analytics_hits WHERE query LIKE '%generate_id%'").at(0), "0")
        << "the account id never leaves in a hit";

    // The operator's report reads the same database.
    const std::string report = E2E::RunCommand(std::string("'") + TOSSWAY_SERVER_EXE +
                                               "' --report analytics --db 'sqlite:" + db.string() + "'");
    // The run of spaces is part of the match: a change to the report's column widths breaks this
    // line.
    EXPECT_NE(report.find("2026-01-01              3"), std::string::npos) << report;
    EXPECT_NE(report.find("test_login"), std::string::npos) << report;
}

TEST(AnalyticsFlowTest, OfflineEveryHitFailsOnceAndThePlayGoesOn) {
    const E2E::GameRun r = E2E::Device(E2E::TempDir("analytics-offline")).Run(400, {.flags = {"--offline"}});
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    EXPECT_EQ(r.dump["frame"], 400) << "every frame ran";
    std::size_t failures = 0;
    // Stepping one past each match keeps find from returning it again; a retry that failed as well
    // would make the count 2.
    for (std::size_t at = 0; (at = r.result.output.find("ScreenName:Load", at)) != std::string::npos; ++at) ++failures;
    EXPECT_EQ(failures, 1u) << "the Load screen view failed once and was not sent again";
}

TEST(AnalyticsFlowTest, TheDesktopsStandInReferrerIsRecordedOnTheServerOnceThroughTheReceiver) {
    const fs::path dir = E2E::TempDir("analytics-referrer");
    const E2E::Device device(dir), plainDevice(dir, "plain");
    const fs::path db = device.Data() / "server.sqlite3";
    const char* FlagKey = "Rf3LqX8zNc5WtK2vHb7MsJ4dPg9YeA6u";
    // Both starts use the same data dir and the same referrer, so a second recording would show up
    // as a second row below.
    for (int start = 0; start < 2; ++start) {
        const E2E::GameRun r =
            device.Run(200, {.flags = {"--install-referrer", "utm_source=desk,1600000000,1600000100"}});
        ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
        EXPECT_EQ(r.dump["store"][FlagKey], 1);
    }
    // 1600000000 is 2020-09-13 12:26:40 UTC, and the install began 100 seconds later, at 12:28:20.
    EXPECT_EQ(Column(db, "SELECT referrer || ' ' || click_datetime || ' ' || install_begin_datetime "
                         "FROM install_referrer"),
              (std::vector<std::string>{"utm_source=desk 09/13/2020 12:26:40 09/13/2020 12:28:20"}))
        << "recorded once, by the first start";

    // Without a stand-in the desktop has no referrer: nothing is recorded and the report is done all the same.
    const E2E::GameRun plain = plainDevice.Run(200);
    ASSERT_EQ(plain.result.exitCode, 0) << plain.result.output;
    EXPECT_EQ(plain.dump["store"][FlagKey], 1);
    EXPECT_EQ(Column(plainDevice.Data() / "server.sqlite3", "SELECT count(*) FROM install_referrer").at(0), "0");
}

} // namespace

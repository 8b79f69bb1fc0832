// The analytics collector: what it stores, what it refuses, and the operator's report of it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "server/analytics/AnalyticsReport.h"
#include "server/analytics/AnalyticsHitWriter.h"
#include "server/api/AnalyticsCollector.h"
#include "server/store/SqliteStore.h"
#include "tests/server/ServerTestSupport.h"

namespace {

using namespace TosswayServerTest;

// The parameters a client sends, in its order; a screen view ends in cd, an event in ec and ea.
Fields Hit(const std::string& type, const std::string& name) {
    Fields f = {{"v", "1"},
                {"ul", "Japanese"},
                {"t", type},
                {"sr", "1080x1920"},
                {"an", "Tossway"},
                {"a", "448166238"},
                {"tid", "UA-TOSSWAY-1"},
                {"aid", "com.tossway.game"},
                {"cid", "d3v1c3"},
                {"_u", ".sB"},
                {"av", "0.1.0"},
                {"_v", "ma1b3"},
                {"qt", "2500"},
                {"z", "185"}};
    if (type == "event") {
        f.push_back({"ec", name});
        // Present but empty, which is accepted; leaving the parameter out is refused.
        f.push_back({"ea", ""});
    } else {
        f.push_back({"cd", name});
    }
    return f;
}

Fields Without(Fields f, const std::string& name) {
    // The fields were passed by value, so the caller's list stays whole.
    std::erase_if(f, [&](const auto& p) { return p.first == name; });
    return f;
}

Fields With(Fields f, const std::string& name, const std::string& value) {
    // Only replaces a parameter that is already there. An absent name changes nothing, so a case
    // needing an extra parameter must push it itself.
    for (auto& p : f)
        if (p.first == name) p.second = value;
    return f;
}

class AnalyticsCollectorTest : public ServerTest {
protected:
    Reply Collect(const Fields& f) { return Send(server_->BaseUrl() + "/collect?" + EncodeForm(f), nullptr); }
    std::string Stored() { return Query("SELECT count(*) FROM analytics_hits"); }
};

TEST_P(AnalyticsCollectorTest, AHitIsStoredAsSentWithItsArrivalTimeAndAnsweredEmpty) {
    // Kept as text so that the stored column can be compared with exactly what was sent.
    const std::string query = EncodeForm(Hit("appview", "Game"));
    const Reply r = Send(server_->BaseUrl() + "/collect?" + query, nullptr);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(Query("SELECT query FROM analytics_hits"), query);
    // The arrival time is in microseconds: 1767225600 seconds is 2026-01-01 00:00:00 UTC, the day
    // the report test starts from.
    EXPECT_EQ(Query("SELECT received_at FROM analytics_hits"), "1767225600000000");
    EXPECT_EQ(Collect(Hit("event", "login")).status, 200) << "an event with an empty description";
    EXPECT_EQ(Stored(), "2");
}

TEST_P(AnalyticsCollectorTest, AHitWithAMissingOrOversizedParameterIsRefusedAndStoredNowhere) {
    // One byte over the limit, the smallest size that must be refused.
    const std::string big(TosswayServer::AnalyticsCollector::kMaxValueBytes + 1, 'x');
    // Each case starts from a hit that is otherwise accepted and alters one thing, so the 400 can
    // be put down to that change.
    const std::vector<std::pair<const char*, Fields>> cases = {
        {"no client id", Without(Hit("appview", "Game"), "cid")},
        {"no tracking id", Without(Hit("appview", "Game"), "tid")},
        {"an empty client id", With(Hit("appview", "Game"), "cid", "")},
        {"a screen view without its screen", Without(Hit("appview", "Game"), "cd")},
        {"an event without its name", Without(Hit("event", "login"), "ec")},
        {"an event without its description", Without(Hit("event", "login"), "ea")},
        {"another protocol version", With(Hit("appview", "Game"), "v", "2")},
        {"an unknown hit type", With(Hit("appview", "Game"), "t", "pageview")},
        {"an oversized screen name", Hit("appview", big)},
        {"an oversized extra parameter",
         [&] {
             Fields f = Hit("appview", "Game");
             f.push_back({"cd1", big});
             return f;
         }()},
    };
    for (const auto& [name, fields] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Collect(fields).status, 400);
    }
    // Written by hand because EncodeForm takes decoded values, while this needs a percent sign
    // followed by no hex digits.
    EXPECT_EQ(Send(server_->BaseUrl() + "/collect?v=1&t=appview&cd=%zz", nullptr).status, 400) << "a bad escape";
    Fields many = Hit("appview", "Game");
    // Twenty values of 200 bytes add over 4000 bytes. Here the length of the whole hit is refused,
    // with 413 instead of the 400 given for a single oversized value.
    for (int i = 0; i < 20; ++i) many.push_back({"x" + std::to_string(i), std::string(200, 'y')});
    EXPECT_EQ(Collect(many).status, 413) << "a hit longer than the limit";
    EXPECT_EQ(Stored(), "0");
}

TEST_P(AnalyticsCollectorTest, TheReportCountsScreenViewsEventsAndClientsPerDay) {
    Collect(Hit("appview", "Load"));
    Collect(Hit("appview", "Game"));
    Collect(Hit("event", "login"));
    // One day of seconds, which moves the following hits to 2026-01-02.
    Advance(86'400);
    Collect(Hit("appview", "Game"));
    // A second client, so the later day has two clients, while the first has one.
    Collect(With(Hit("event", "Click"), "cid", "another"));
    // The report reads the store directly, so hits still queued have to be written before it is
    // built.
    server_->FlushAnalyticsHits();
    const std::string report = TosswayServer::AnalyticsReport(server_->Store());
    // The columns are screen views, events and distinct clients: Load and Game make 2 views, login
    // makes 1 event, all from one client.
    EXPECT_NE(report.find("2026-01-01              2        1        1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("2026-01-02              1        1        2\n"), std::string::npos) << report;
    // Clients are distinct over the whole span: the one seen on both days counts once, giving 2
    // where adding the daily figures would give 3.
    EXPECT_NE(report.find("total                   3        2        2\n"), std::string::npos) << report;
    // Counts by name also span the days, so Game has one view from each.
    EXPECT_NE(report.find("  Game                                    2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  login                                   1\n"), std::string::npos) << report;
}

INSTANTIATE_STORES(AnalyticsCollectorTest);

} // namespace

namespace {

TEST(AnalyticsHitWriterTest, HitsFromManyThreadsAreAllStoredByFlushAndAFullQueueRefusesThem) {
    TosswayServer::SqliteStore store(":memory:");
    {
        // The writer gets its own scope so that it is destroyed while the store is still open for
        // the last count.
        TosswayServer::AnalyticsHitWriter writer(store);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&writer, t] {
                for (int i = 0; i < 250; ++i)
                    EXPECT_TRUE(writer.Add({"event", "v=1&t=event&n=" + std::to_string(t * 1000 + i), {}}));
            });
        for (auto& th : threads) th.join();
        writer.Flush();
        EXPECT_EQ(store.QueryText("SELECT count(DISTINCT query) FROM analytics_hits"), "1000");
        // Deliberately not flushed: only the writer's destruction can bring the total from 1000 to
        // 1001.
        writer.Add({"appview", "v=1&t=appview&last=1", {}});
    } // destroyed: what was queued is written first
    EXPECT_EQ(store.QueryText("SELECT count(*) FROM analytics_hits"), "1001");

    try {
        // The hit itself is valid, so the refusal can only come from the sink returning false,
        // which Collect turns into status 503.
        TosswayServer::AnalyticsCollector::Collect(
            EncodeForm(Hit("appview", "Game")), [](TosswayServer::StoredAnalyticsHit) { return false; }, {});
        ADD_FAILURE() << "a full queue must refuse the hit";
    } catch (const TosswayServer::RequestError& e) {
        EXPECT_EQ(e.Status(), 503);
    }
}

} // namespace

// The server as a studio runs it beyond one machine: two tossway-server processes sharing one PostgreSQL
// database behind nginx, started by scripts/cluster.sh exactly as an operator would. Each test starts a cluster
// of its own (a fault test breaks it) and removes it at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/PostgresStore.h"
#include "server/util/Sha256.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/Pattern.h"
#include "tests/support/TempDir.h"

namespace {

using namespace TosswayServerTest;
namespace UP = Wire::UserProperty;

std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// A POST from a chosen loopback source address (127.x.y.z all reach the machine), as distinct players would.
Reply PostFrom(const std::string& source, const std::string& url, const std::string& body) {
    CURL* curl = curl_easy_init();
    Reply reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_INTERFACE, source.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t n, size_t m, void* out) {
            static_cast<std::string*>(out)->append(p, n * m);
            return n * m;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    return reply;
}

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (std::filesystem::temp_directory_path() /
                ("tossway-cluster-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)))
                   .string();
        int status = 0;
        const std::string out = RunCommand(
            Script() + " up --dir " + dir_ + " --servers 2 --build " + TOSSWAY_BINARY_DIR + " 2>&1", &status);
        ASSERT_EQ(status, 0) << out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, TestSupport::Pattern("load balancer on 127\\.0\\.0\\.1:(\\d+)\\s*$")))
            << out;
        lb_ = "http://127.0.0.1:" + m[1].str();
        std::ifstream state(dir_ + "/state");
        std::string line;
        while (std::getline(state, line)) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) state_[line.substr(0, eq)] = line.substr(eq + 1);
        }
        servers_ = {"http://127.0.0.1:" + state_["server1"], "http://127.0.0.1:" + state_["server2"]};
    }
    void TearDown() override {
        database_.reset();
        RunCommand(Script() + " down --dir " + dir_ + " 2>&1");
    }

    static std::string Script() { return std::string(TOSSWAY_SOURCE_DIR) + "/scripts/cluster.sh"; }

    Reply PostTo(const std::string& base, const std::string& function, const Fields& fields) const {
        const std::string body = EncodeForm(fields);
        return Send(base + "/Android/" + function, &body);
    }
    // Each from an address of its own, as players register: one address is held to the registration limit.
    std::string Register(const std::string& base) {
        const int n = registered_++;
        const Reply r = PostFrom("127.0." + std::to_string(10 + n / 250) + "." + std::to_string(1 + n % 250),
                                 base + "/Android/User/Register",
                                 EncodeForm({{"language", "English"}, {"os", "Linux"}, {"model", "test"}}));
        EXPECT_EQ(r.status, 200) << r.body;
        return r.status == 200 ? std::string(*Wire::Decode<Wire::User::UserRegisterMpo>(r.body).generate_id) : "";
    }
    UP::PropertyDataMpo Property(const std::string& id) const {
        const Reply r = PostTo(lb_, "UserProperty/GetUserPropertyData", {{"generate_id", id}});
        EXPECT_EQ(r.status, 200) << r.body;
        return Wire::Decode<UP::PropertyDataMpo>(r.body);
    }
    // The cluster's database as the operator sees it (the test's own connection, beside the servers').
    TosswayServer::PostgresStore& Database() {
        if (!database_) {
            ::setenv("PGPASSFILE", (dir_ + "/pgpass").c_str(), 1);
            database_ = std::make_unique<TosswayServer::PostgresStore>(state_["pg_uri"], 1);
        }
        return *database_;
    }
    pid_t ServerPid(int n) const {
        std::ifstream in(dir_ + "/server" + std::to_string(n) + ".pid");
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

    std::string dir_, lb_;
    std::vector<std::string> servers_;
    std::map<std::string, std::string> state_;
    std::unique_ptr<TosswayServer::PostgresStore> database_;
    int registered_ = 0;
    static inline int counter_ = 0;
};

// Spendings and purchases of one account, half sent to each process: the database decides, so the balance is
// exact and an item is owned once; registrations from many clients give distinct accounts.
TEST_F(ClusterTest, TheDatabaseSerialisesAnAccountAcrossProcesses) {
    const std::string id = Register(lb_);
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(Property(id).diamond, 30);
    std::atomic<int> spent{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 100; ++i) {
        threads.emplace_back([&, i] {
            const Reply r =
                PostTo(servers_[i % 2], "UserProperty/DiamondUseCheck", {{"generate_id", id}, {"use_diamond", "10"}});
            if (r.status == 200 && Wire::Decode<UP::DiamondJudgeMpo>(r.body).success == 1) ++spent;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(spent.load(), 3);
    EXPECT_EQ(Property(id).diamond, 0);

    threads.clear();
    for (int i = 0; i < 100; ++i) {
        threads.emplace_back([&, i] {
            PostTo(servers_[i % 2], "Ball/InsertBallTbl", {{"generate_id", id}, {"ball_id", "2"}});
        });
    }
    for (auto& t : threads) t.join();
    const Reply balls = PostTo(lb_, "Ball/GetBallTbl", {{"generate_id", id}});
    ASSERT_EQ(balls.status, 200);
    const auto owned = Rows(Wire::Decode<Wire::Ball::BallTblListMpo>(balls.body).ballTblDataList);
    EXPECT_EQ(std::count_if(owned.begin(), owned.end(), [](const auto& b) { return b.ball_id == 2; }), 1);

    // 200 players, each from an address of its own: the servers count each against the address nginx forwarded
    // for, so none is refused, and every one gets an account of its own.
    std::mutex mutex;
    std::set<std::string> ids;
    std::atomic<int> refused{0};
    threads.clear();
    const std::string form = EncodeForm({{"language", "English"}, {"os", "Linux"}, {"model", "test"}});
    for (int i = 0; i < 200; ++i) {
        threads.emplace_back([&, i] {
            const Reply r = PostFrom("127.0.1." + std::to_string(i + 1), lb_ + "/Android/User/Register", form);
            if (r.status != 200) {
                ++refused;
                return;
            }
            std::lock_guard lock(mutex);
            ids.insert(std::string(*Wire::Decode<Wire::User::UserRegisterMpo>(r.body).generate_id));
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(ids.size(), 200u);

    // A burst of 200 registrations from one address, spread over both processes by the balancer, is admitted as
    // one process alone admits it: the burst of 60, and one more for each second the burst lasts.
    std::atomic<int> admitted{0}, limited{0};
    threads.clear();
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < 200; i += 16) {
                const long status = PostFrom("127.0.2.1", lb_ + "/Android/User/Register", form).status;
                if (status == 200) ++admitted;
                if (status == 429) ++limited;
            }
        });
    }
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(admitted + limited, 200);
    EXPECT_GE(admitted.load(), 60);
    EXPECT_LE(admitted.load(), 60 + int(seconds) + 1) << "in " << seconds << " s";
}

// One state-changing request, and what an account needs before it can make its change.
struct RaceCase {
    const char* function;
    Fields fields;
    std::vector<std::pair<const char*, Fields>> before = {}; // unkeyed calls; "memory" and "debug" are set in SQL
};

const std::vector<RaceCase>& RaceCases() {
    const Fields history = {{"get_type", "0"},        {"ticket_id", "4"},        {"get_ticket_num", "3"},
                            {"rest_ticket_num", "4"}, {"use_diamond_num", "15"}, {"rest_diamond_num", "15"},
                            {"debug", "0"},           {"app_ver", "1.0.0"}};
    static const std::vector<RaceCase> cases = {
        {"User/Login", {{"app_ver", "1.0.0"}}},
        {"User/UpdateUserTimeData", {{"change_value", "0"}}},
        {"UserProperty/UpdateUserPropertyData", {{"game_point", "5.00000000E003"}, {"memory_point", "0"}}},
        {"UserProperty/DiamondUseCheck", {{"use_diamond", "20"}}},
        {"UserProperty/VideoTicketUpdate", {{"move_video_ticket_value", "3"}, {"use_diamond", "15"}}},
        {"UserProperty/DecoObjeInsert", {{"obje_id", "1"}, {"use_diamond", "20"}}},
        {"UserProperty/TimeTicketUpdate",
         {{"move_short_value", "-1"}, {"move_midium_value", "0"}, {"move_long_value", "0"}}},
        {"StageObje/InsertStageObjeTbl", {{"obje_id", "1"}}, {{"memory", {}}}},
        {"StageObje/InsertCupTbl",
         {{"cup_id", "2"}, {"level", "1"}},
         {{"memory", {}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "1"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "2"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "3"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "4"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "5"}}},
          {"StageObje/InsertStageObjeTbl", {{"obje_id", "6"}}}}},
        {"StageObje/UpdateCupTbl", {{"cupTblMpoStr", "1_12"}}},
        {"StageObje/InsertThrowPosition", {{"id", "1"}, {"best_rate", "2.5"}}},
        {"StageObje/UpdateThrowPosition", {{"id", "1"}, {"best_rate", "3"}}},
        {"StageObje/UpdateAllThrowPosition", {{"throwPositionTblMpoStr", "1_4,2_0,"}}},
        {"StageObje/DebugAllCupThrowPositionRelease", {}, {{"debug", {}}}},
        {"StageObje/InsertDecoObjeTbl", {{"obje_id", "2"}}},
        {"Ball/InsertBallTbl", {{"ball_id", "2"}}},
        {"Skill/UpdateSkillTbl", {{"skill_id", "1"}}, {{"memory", {}}}},
        {"Mission/InsertClearMission", {{"mission_id", "1"}}},
        {"Shop/AdDiamondGet", {{"code", "2"}}},
        {"History/GetVideoSkipTicket", history},
        {"History/UseVideoSkipTicket",
         {{"use_type", "0"}, {"use_ticket_num", "1"}, {"rest_ticket_num", "0"}, {"debug", "0"}, {"app_ver", "1"}}},
        {"History/UseTimeTicket",
         {{"use_type", "1"},
          {"ticket_id", "1"},
          {"get_second_time", "1800"},
          {"rest_ticket_num", "0"},
          {"use_diamond_num", "0"},
          {"rest_diamond_num", "30"},
          {"debug", "0"},
          {"app_ver", "1"}}},
        {"History/UseVideo", {{"type_id", "3"}, {"type_name", "x"}, {"get_value", "10"}, {"debug", "0"}}},
        {"History/TutorialClear", {{"clearValue", "1,0,0,0,0,0"}, {"app_ver", "1"}}},
        {"InstallReferrer/InsertInstallReferrerHistory",
         {{"referrer", "utm_source=x"}, {"click_datetime", "1"}, {"install_begin_datetime", "2"}}},
    };
    return cases;
}

// Eight requests of one function for one account, each with a key of its own (eight taps), half on each process
// and all at once, leave the account exactly as the same eight one after another do: an item is bought and
// charged once, a reward paid once, a balance spent as far as it goes. Several trials per function, because a
// race shows only sometimes.
TEST_F(ClusterTest, ParallelRequestsOfOneAccountChangeItAsSerialOnesDo) {
    constexpr int kParallel = 8, kTrials = 4;
    std::atomic<int> keys{0};
    // Everything a request can change, times as set or not (they differ between two runs).
    auto snapshot = [&](const std::string& id) {
        return Database().QueryText(
            "SELECT concat_ws('|', diamond, memory_point, video_skip_ticket, time_ticket_short, time_ticket_midium, "
            "time_ticket_long, game_point, game_out_time IS NULL, use_air_flow_time IS NULL, use_boost_time IS NULL, "
            "point_get_video_time IS NULL, diamond_get_video_time IS NULL, ad_diamond_grant_time IS NULL, "
            "last_login_time IS NULL, "
            "(SELECT coalesce(string_agg(cup_id || ':' || level, ',' ORDER BY cup_id), '') FROM user_cups c "
            "WHERE c.user_id = u.user_id), "
            "(SELECT coalesce(string_agg(obje_id::text, ',' ORDER BY obje_id), '') FROM user_stage_objes o "
            "WHERE o.user_id = u.user_id), "
            "(SELECT coalesce(string_agg(obje_id::text, ',' ORDER BY obje_id), '') FROM user_deco_objes o "
            "WHERE o.user_id = u.user_id), "
            "(SELECT coalesce(string_agg(position_id || ':' || best_rate, ',' ORDER BY position_id), '') "
            "FROM user_throw_positions p WHERE p.user_id = u.user_id), "
            "(SELECT coalesce(string_agg(ball_id::text, ',' ORDER BY ball_id), '') FROM user_balls b "
            "WHERE b.user_id = u.user_id), "
            "(SELECT coalesce(string_agg(skill_id || ':' || level, ',' ORDER BY skill_id), '') FROM user_skills k "
            "WHERE k.user_id = u.user_id), "
            "(SELECT coalesce(string_agg(mission_id::text, ',' ORDER BY mission_id), '') FROM user_missions m "
            "WHERE m.user_id = u.user_id), "
            "(SELECT count(*) || ' moves ' || coalesce(sum(add_value), 0) FROM diamond_history d "
            "WHERE d.user_id = u.user_id), "
            "(SELECT count(*) || ' histories' FROM client_history h WHERE h.user_id = u.user_id), "
            "(SELECT count(*) || ' referrers' FROM install_referrer r WHERE r.user_id = u.user_id), "
            "(SELECT count(*) || ' kept' FROM kept_answers a WHERE a.user_id = u.user_id)) "
            "FROM users u WHERE id_hash = '" +
            TosswayServer::Sha256::HexDigest(id) + "'");
    };
    auto prepared = [&](const RaceCase& c) {
        const std::string id = Register(lb_);
        const std::string where = " WHERE id_hash = '" + TosswayServer::Sha256::HexDigest(id) + "'";
        for (const auto& [function, fields] : c.before) {
            if (std::string(function) == "memory") {
                Database().QueryText("UPDATE users SET memory_point = 100" + where);
            } else if (std::string(function) == "debug") {
                Database().QueryText("UPDATE users SET debug = 1" + where);
            } else {
                Fields f = fields;
                f.insert(f.begin(), {"generate_id", id});
                EXPECT_EQ(PostTo(lb_, function, f).status, 200) << function;
            }
        }
        return id;
    };
    auto send = [&](const RaceCase& c, const std::string& id, int server) {
        Fields f = c.fields;
        f.insert(f.begin(), {"generate_id", id});
        const std::string body = EncodeForm(f);
        return Send(servers_[server % 2] + "/Android/" + c.function, &body,
                    {"Idempotency-Key: tap-" + std::to_string(++keys)});
    };
    for (const RaceCase& c : RaceCases()) {
        SCOPED_TRACE(c.function);
        const std::string serial = prepared(c);
        for (int i = 0; i < kParallel; ++i) ASSERT_EQ(send(c, serial, i).status, 200);
        const std::string expected = snapshot(serial);
        int wrong = 0;
        for (int trial = 0; trial < kTrials; ++trial) {
            const std::string id = prepared(c);
            std::atomic<int> ready{0};
            std::vector<long> statuses(kParallel);
            std::vector<std::thread> threads;
            for (int i = 0; i < kParallel; ++i) {
                threads.emplace_back([&, i] {
                    ++ready;
                    while (ready.load() < kParallel) std::this_thread::yield();
                    statuses[i] = send(c, id, i).status;
                });
            }
            for (auto& t : threads) t.join();
            for (long status : statuses) EXPECT_EQ(status, 200);
            const std::string got = snapshot(id);
            if (got != expected) {
                ++wrong;
                ADD_FAILURE() << "trial " << trial << ": eight at once left " << got << "\n   one after another left "
                              << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Kept answers older than a day are dropped from the database, as on SQLite; a younger one stays and still
// answers its repeat. Each process purges after its first commit and then once a minute.
TEST_F(ClusterTest, KeptAnswersOlderThanADayArePurged) {
    const std::string id = Register(lb_);
    auto spend = [&](int server, const std::string& key) {
        const std::string body = EncodeForm({{"generate_id", id}, {"use_diamond", "10"}});
        const Reply r = Send(servers_[server] + "/Android/UserProperty/DiamondUseCheck", &body,
                             {"Idempotency-Key: " + key});
        EXPECT_EQ(r.status, 200) << r.body;
        return Wire::Decode<UP::DiamondJudgeMpo>(r.body).diamond;
    };
    EXPECT_EQ(spend(0, "old"), 20);
    EXPECT_EQ(spend(0, "young"), 10);
    auto age = [&](const std::string& key, int hours) {
        Database().QueryText("UPDATE kept_answers SET created_at = created_at - " + std::to_string(hours) +
                             "::bigint * 3600000000 WHERE key = '" + key + "'");
    };
    age("old", 25);
    age("young", 23);
    auto kept = [&](const std::string& key) {
        return Database().QueryText("SELECT count(*) FROM kept_answers WHERE key = '" + key + "'");
    };
    // The second process's first commit starts its purge.
    const Reply other = PostTo(servers_[1], "User/UpdateUserTimeData", {{"generate_id", id}, {"change_value", "0"}});
    ASSERT_EQ(other.status, 200);
    for (int i = 0; i < 100 && kept("old") != "0"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(kept("old"), "0");
    EXPECT_EQ(kept("young"), "1");
    EXPECT_EQ(spend(1, "young"), 10) << "a kept answer answers again";
    EXPECT_EQ(spend(1, "old"), 0) << "the purged key is a new request";
    EXPECT_EQ(Property(id).diamond, 0);
}

// Acknowledged writes survive kill -9 of a server process, and the load balancer serves on from the other.
TEST_F(ClusterTest, KillingOneProcessLosesNoAcknowledgedWrite) {
    constexpr int writers = 16;
    std::vector<std::string> ids;
    for (int i = 0; i < writers; ++i) ids.push_back(Register(lb_));
    std::vector<std::atomic<int>> acknowledged(writers);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int k = 1; !stop; ++k) {
                const Reply r =
                    PostTo(lb_, "UserProperty/UpdateUserPropertyData",
                           {{"generate_id", ids[w]}, {"game_point", std::to_string(k)}, {"memory_point", "0"}});
                if (r.status == 200) {
                    acknowledged[w] = k;
                } else {
                    ++failures;
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(::kill(ServerPid(1), SIGKILL), 0) << "server 1 was gone before the signal"; // no ASSERT: threads run
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int before = [&] {
        int sum = 0;
        for (auto& a : acknowledged) sum += a;
        return sum;
    }();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    stop = true;
    for (auto& t : threads) t.join();
    int after = 0;
    for (int w = 0; w < writers; ++w) {
        after += acknowledged[w];
        const double stored = std::stod(std::string(*Property(ids[w]).game_point));
        EXPECT_GE(stored, acknowledged[w].load()) << "writer " << w << " lost an acknowledged write";
    }
    EXPECT_GT(after, before) << "the load balancer stopped serving after one process died";
    // Only the requests in flight on the killed process may fail.
    EXPECT_LE(failures.load(), writers * 2);
}

// SIGTERM lets a server finish what it was answering: every request it had read is answered before it exits.
TEST_F(ClusterTest, SigtermAnswersTheRequestsInFlightBeforeExit) {
    constexpr int writers = 32;
    std::vector<std::string> ids;
    for (int i = 0; i < writers; ++i) ids.push_back(Register(lb_));
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0}, lost{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int k = 1; !stop; ++k) {
                const std::string body =
                    EncodeForm({{"generate_id", ids[w]}, {"game_point", std::to_string(k)}, {"memory_point", "0"}});
                CURL* curl = curl_easy_init();
                curl_easy_setopt(curl, CURLOPT_URL,
                                 (servers_[0] + "/Android/UserProperty/UpdateUserPropertyData").c_str());
                curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
                curl_easy_setopt(
                    curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t n, size_t m, void*) { return n * m; });
                const CURLcode rc = curl_easy_perform(curl);
                long status = 0, sent = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &sent);
                curl_easy_cleanup(curl);
                if (rc == CURLE_OK && status == 200) {
                    ++answered;
                } else if (sent > 0 && rc != CURLE_COULDNT_CONNECT) {
                    ++lost; // the request went out and no answer came back
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the server is gone: refused
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const pid_t pid = ServerPid(1);
    // No ASSERT while the writers run: a return here would leave their threads joinable.
    EXPECT_EQ(::kill(pid, SIGTERM), 0) << "server 1 (pid " << pid << ") was gone before the signal";
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_NE(::kill(pid, 0), 0) << "the server did not exit";
    EXPECT_GT(answered.load(), writers);
    // A request on a kept-alive connection that the server closed between two requests may fail to be read by
    // the server at all; curl then reports it sent and got nothing. The drain answers everything it had read, so
    // at most one such request per connection is lost.
    EXPECT_LE(lost.load(), writers);
}

// A rolling restart under 16 writers through the balancer: each process is replaced in turn, no request fails
// and every acknowledged write is there afterwards. Each writer keeps its connection to nginx alive, as the game
// does.
TEST_F(ClusterTest, ARollingRestartFailsNoRequestAndLosesNoWrite) {
    constexpr int writers = 16;
    std::vector<std::string> ids;
    for (int i = 0; i < writers; ++i) ids.push_back(Register(lb_));
    std::vector<std::atomic<int>> acknowledged(writers);
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::mutex mutex;
    std::map<long, int> failures; // status (0: no answer) -> count
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, (lb_ + "/Android/UserProperty/UpdateUserPropertyData").c_str());
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
            curl_easy_setopt(
                curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t n, size_t m, void*) { return n * m; });
            for (int k = 1; !stop; ++k) {
                const std::string body =
                    EncodeForm({{"generate_id", ids[w]}, {"game_point", std::to_string(k)}, {"memory_point", "0"}});
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
                long status = 0;
                if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                if (status == 200) {
                    acknowledged[w] = k;
                    ++answered;
                } else {
                    std::lock_guard lock(mutex);
                    ++failures[status];
                }
            }
            curl_easy_cleanup(curl);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const pid_t old1 = ServerPid(1), old2 = ServerPid(2);
    int status = 0;
    const std::string out = RunCommand(Script() + " restart --dir " + dir_ + " --build " + TOSSWAY_BINARY_DIR + " 2>&1",
                                       &status);
    const int duringRestart = answered.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (auto& t : threads) t.join();
    ASSERT_EQ(status, 0) << out;
    std::string seen;
    for (const auto& [code, count] : failures) seen += std::to_string(code) + "×" + std::to_string(count) + " ";
    EXPECT_TRUE(failures.empty()) << "answers other than 200: " << seen << "\n" << out;
    EXPECT_GT(answered.load(), duringRestart) << "the new processes serve";
    EXPECT_NE(ServerPid(1), old1);
    EXPECT_NE(ServerPid(2), old2);
    EXPECT_NE(::kill(old1, 0), 0) << "the old process exited";
    EXPECT_NE(::kill(old2, 0), 0);
    for (int w = 0; w < writers; ++w) {
        const double stored = std::stod(std::string(*Property(ids[w]).game_point));
        EXPECT_GE(stored, acknowledged[w].load()) << "writer " << w << " lost an acknowledged write";
    }
}

// A database that goes away answers 503, never 500 and never a hang; the same processes serve again once it
// is back.
TEST_F(ClusterTest, LosingTheDatabaseAnswers503AndRecovers) {
    const std::string id = Register(lb_);
    int stopped = 0;
    const std::string stopOut = RunCommand(Script() + " postgres-stop --dir " + dir_ + " 2>&1", &stopped);
    ASSERT_EQ(stopped, 0) << stopOut;
    std::map<long, int> statuses;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Reply r = PostTo(servers_[i % 2], "UserProperty/GetUserPropertyData", {{"generate_id", id}});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ++statuses[r.status];
    }
    std::string seen;
    for (const auto& [code, count] : statuses) seen += std::to_string(code) + "×" + std::to_string(count) + " ";
    EXPECT_EQ(statuses[503], 20) << "every request answers 503 while the database is down: " << seen;
    EXPECT_EQ(Send(servers_[0] + "/healthz", nullptr).status, 503);
    int status = 0;
    const std::string out = RunCommand(Script() + " postgres-start --dir " + dir_ + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    for (const std::string& server : servers_) {
        EXPECT_EQ(Send(server + "/healthz", nullptr).status, 200);
        EXPECT_EQ(PostTo(server, "UserProperty/GetUserPropertyData", {{"generate_id", id}}).status, 200);
    }
    EXPECT_EQ(::kill(ServerPid(1), 0), 0) << "the process survived";
}

// The game itself plays against the cluster, and a second start on the same data dir finds its account there.
TEST_F(ClusterTest, TheGamePlaysAgainstTheCluster) {
    TestSupport::TempDir data("tossway-cluster-game");
    const std::string dump1 = (data.path() / "first.json").string();
    const std::string dump2 = (data.path() / "second.json").string();
    const std::string common = std::string(TOSSWAY_EXE) + " --headless --server " + lb_ + " --data-dir " +
                               data.path().string() + " --frames 400";
    int status = 0;
    std::string out = RunCommand(common + " --dump-state " + dump1 + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    out = RunCommand(common + " --dump-state " + dump2 + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    const auto first = nlohmann::json::parse(std::ifstream(dump1));
    const auto second = nlohmann::json::parse(std::ifstream(dump2));
    EXPECT_EQ(first.value("scene", ""), "Game") << first.dump().substr(0, 400);
    EXPECT_EQ(second.value("scene", ""), "Game");
    // Registered once, by the first start; the second found the account on the server.
    EXPECT_EQ(RunCommand("PGPASSFILE=" + dir_ + "/pgpass psql -qAtX '" + state_["pg_uri"] +
                         "' -c 'SELECT count(*) FROM users'"),
              "1\n");
}

} // namespace

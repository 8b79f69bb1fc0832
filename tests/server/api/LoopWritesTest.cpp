// Changes of one account arriving at once, some taken on the event loop (no Idempotency-Key, the account free) and
// some on a worker (a key, or the account busy): every acknowledged change is stored exactly once, a refused one
// changes nothing, and what the server holds in memory is what it reads back after a restart.
#include <atomic>
#include <thread>
#include <vector>

#include "tests/server/ServerTestSupport.h"

namespace TosswayServerTest {
namespace {

class LoopWritesTest : public ServerTest {};

TEST_P(LoopWritesTest, ConcurrentChangesOfOneAccountAreEachStoredOnce) {
    const std::string id = Register();
    std::atomic<int> acknowledged{0}, failed{0};
    std::vector<std::thread> players;
    for (int t = 0; t < 8; ++t) {
        players.emplace_back([&, t] {
            for (int n = 0; n < 25; ++n) {
                const std::string body = EncodeForm({{"generate_id", id}});
                const std::vector<std::string> headers =
                    n % 3 == 0 ? std::vector<std::string>{"Idempotency-Key: k" + std::to_string(t) + "-" +
                                                          std::to_string(n)}
                               : std::vector<std::string>{};
                const Reply r = Send(server_->BaseUrl() + "/Android/User/Login", &body, headers);
                (r.status == 200 ? acknowledged : failed)++;
                // A refused change in between: a form the function rejects changes nothing.
                if (n % 5 == 0) {
                    EXPECT_EQ(Post("User/UpdateUserTimeData", {{"generate_id", id}, {"change_value", "9"}}).status, 400);
                }
            }
        });
    }
    for (auto& p : players) p.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(acknowledged.load(), 200);
    EXPECT_EQ(Query("SELECT count(*) FROM client_history WHERE kind = 'server.Login'"), "200");

    Advance(60);
    const auto before = Call<Wire::User::UserTimeDataMpo>("User/UpdateUserTimeData", {{"change_value", "1"}});
    StartServer();
    const auto after = Call<Wire::User::UserTimeDataMpo>("User/GetUserTimeData");
    EXPECT_FALSE(before.use_air_flow_datetime.IsZero());
    EXPECT_EQ(before.use_air_flow_datetime.ToIsoString(), after.use_air_flow_datetime.ToIsoString())
        << "the change on the loop is stored";
}

INSTANTIATE_STORES(LoopWritesTest);

} // namespace
} // namespace TosswayServerTest

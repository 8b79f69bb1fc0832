#include "server/api/BallService.h"

#include "server/api/Economy.h"
#include "server/api/UserRecords.h"

namespace TosswayServer {

void BallService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("Ball", "GetBallMst"),
                  [&ctx](const Request&) { return ServerContext::ReplyEncoded(ctx.master.encoded.ballMst); }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("Ball", "GetBallTbl"), [&ctx](const Request& r) {
        return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::Balls(s)); });
    }, HttpListener::Runs::Quick);

    // Balls are paid in game points on the device, whose balance the server learns only at the next
    // upload; the server holds the order: only the ball after the last owned one (in master order,
    // leaving out paid balls) is for sale.
    listener.Post(FunctionPath("Ball", "InsertBallTbl"), [&ctx](const Request& r) {
        const int ballId = r.form.Int("ball_id");
        return ctx.WithUser(r, [&ctx, ballId](UserState& s, UserChange& c, TimePoint) {
            bool previousOwned = false;
            for (const auto& b : ctx.master.balls) {
                if (b.paid == 1) continue;
                if (b.ball_id == ballId) {
                    if (previousOwned && !Economy::Contains(s.balls, ballId)) {
                        s.balls.push_back(ballId);
                        c.ballInserts.push_back(ballId);
                    }
                    break;
                }
                previousOwned = Economy::Contains(s.balls, b.ball_id);
            }
            return ServerContext::Reply(UserRecords::Balls(s));
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer

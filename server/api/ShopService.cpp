#include "server/api/ShopService.h"

#include "server/api/Economy.h"
#include "server/api/UserRecords.h"

namespace TosswayServer {

void ShopService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("Shop", "GetTicketMst"),
                  [&ctx](const Request&) { return ServerContext::ReplyEncoded(ctx.master.encoded.ticketMst); }, HttpListener::Runs::Quick);

    // The diamond video pays at most once per interval of the server's clock, so a resend of a grant that
    // already happened answers the balance without paying again.
    listener.Post(FunctionPath("Shop", "AdDiamondGet"), [&ctx](const Request& r) {
        if (r.form.Int("code") != 2) throw BadRequest("field 'code' must be 2 (the diamond video)");
        return ctx.WithUser(r, [&ctx](UserState& s, UserChange& c, TimePoint now) {
            const auto interval = std::chrono::seconds(ctx.master.AdParameter(3));
            if (!s.adDiamondGrantTime || now >= *s.adDiamondGrantTime + interval) {
                if (Economy::MoveDiamonds(s, c, ctx.master.AdParameter(2), "AdDiamondGet", 0)) {
                    s.adDiamondGrantTime = now;
                    s.diamondGetVideoTime = now;
                    c.times = true;
                }
            }
            return ServerContext::Reply(UserRecords::Property(s));
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer

#include "server/api/UserPropertyService.h"

#include "server/api/Economy.h"
#include "server/api/UserRecords.h"

namespace TosswayServer {
namespace {

namespace UP = TosswayWebAPI::ServerShared::UserProperty;

} // namespace

void UserPropertyService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(
        FunctionPath("UserProperty", "GetUserPropertyData"),
        [&ctx](const Request& r) {
            return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::Property(s)); });
        },
        HttpListener::Runs::Quick);

    listener.Post(
        FunctionPath("UserProperty", "MemoryPointCheck"),
        [&ctx](const Request& r) {
            const int cost = r.form.Int("cost_memory_point", 0, INT_MAX);
            return ctx.ReadUser(r, [cost](const UserState& s) {
                UP::PointJudgeMpo answer;
                answer.isPointUseable = s.memoryPoint >= cost ? 1 : 0;
                return ServerContext::Reply(answer);
            });
        },
        HttpListener::Runs::Quick);

    // The only spending of bare diamonds is a time ticket bought on the spot, so the amount must be the
    // price of a time-ticket offer.
    listener.Post(FunctionPath("UserProperty", "DiamondUseCheck"), [&ctx](const Request& r) {
        const int use = r.form.Int("use_diamond", 1, INT_MAX);
        return ctx.WithUser(r, [&ctx, use](UserState& s, UserChange& c, TimePoint) {
            int offer = 0;
            for (const auto& t : ctx.master.tickets) {
                if (t.ticket_type == 1 && t.price == use) {
                    offer = t.ticket_id;
                    break;
                }
            }
            UP::DiamondJudgeMpo answer;
            answer.success = offer != 0 && Economy::MoveDiamonds(s, c, -use, "DiamondUseCheck", offer) ? 1 : 0;
            answer.diamond = s.diamond;
            return ServerContext::Reply(answer);
        });
    }, ctx.WriteRuns());

    // Game points are earned in play on the device, so its total is stored: a finite, non-negative decimal (every
    // such double has a readable text), with a negative zero stored as zero. Memory points are the server's: they
    // rise only by the reward of a mission claimed once and fall only by the master price of a purchase, so an
    // upload never moves them (except on a debug account, whose debug panel grants them) and an upload claiming
    // more than the server holds is refused. The answer carries the server's balance, which the device adopts.
    // A spending upload (the purchase's price taken off on the device) comes after the purchase call that
    // already charged it, so it names the server's balance and is a no-op; sent before it, it names less than the
    // balance and is equally a no-op, and the purchase charges.
    listener.Post(FunctionPath("UserProperty", "UpdateUserPropertyData"), [&ctx](const Request& r) {
        std::string gamePoint = r.form.Text("game_point", 64);
        const auto value = Form::ParseDouble(gamePoint);
        if (!value || *value < 0) throw BadRequest("field 'game_point' is not a non-negative decimal number");
        if (*value == 0 && gamePoint.front() == '-') gamePoint.erase(0, 1);
        const int memoryPoint = r.form.Int("memory_point", 0, INT_MAX);
        return ctx.WithUser(r, [gamePoint, memoryPoint](UserState& s, UserChange& c, TimePoint) {
            if (s.gamePoint != gamePoint) {
                s.gamePoint = gamePoint;
                c.property = true;
            }
            if (s.debug == 1 && s.memoryPoint != memoryPoint)
                Economy::MoveMemoryPoints(s, c, memoryPoint - s.memoryPoint, "DebugSet", 0);
            return ServerContext::Reply(UserRecords::Property(s));
        });
    }, ctx.WriteRuns());

    // A positive move buys the video-skip offer of that many tickets at the server's price (refused when
    // the client was shown a lower price); a negative move uses held tickets and must pay nothing.
    listener.Post(FunctionPath("UserProperty", "VideoTicketUpdate"), [&ctx](const Request& r) {
        const int move = r.form.Int("move_video_ticket_value");
        const int use = r.form.Int("use_diamond", 0, INT_MAX);
        return ctx.WithUser(r, [&ctx, move, use](UserState& s, UserChange& c, TimePoint) {
            bool done = false;
            if (move > 0) {
                for (const auto& t : ctx.master.tickets) {
                    if (t.ticket_type == 2 && t.value == move) {
                        int tickets = s.videoSkipTicket;
                        if (use >= t.price && Economy::Move(tickets, move) &&
                            Economy::MoveDiamonds(s, c, -t.price, "VideoTicketUpdate", t.ticket_id)) {
                            s.videoSkipTicket = tickets;
                            done = true;
                        }
                        break;
                    }
                }
            } else if (move < 0 && use == 0) {
                done = Economy::Move(s.videoSkipTicket, move);
                c.property = c.property || done;
            }
            UP::VideoSkipTicketMpo answer;
            answer.video_skip_ticket = s.videoSkipTicket;
            answer.diamond = s.diamond;
            answer.success = done ? 1 : 0;
            return ServerContext::Reply(answer);
        });
    }, ctx.WriteRuns());

    listener.Post(FunctionPath("UserProperty", "DecoObjeInsert"), [&ctx](const Request& r) {
        const int objeId = r.form.Int("obje_id");
        const int use = r.form.Int("use_diamond", 0, INT_MAX);
        return ctx.WithUser(r, [&ctx, objeId, use](UserState& s, UserChange& c, TimePoint) {
            bool done = false;
            const auto* deco = ctx.master.FindDecoObje(objeId);
            const int next = Economy::NextReleasableCup(s, ctx.master);
            const bool onSale = deco && (next == 0 || deco->cup_id < next);
            if (onSale && !Economy::Contains(s.decoObjes, objeId) && use >= deco->price &&
                Economy::MoveDiamonds(s, c, -deco->price, "DecoObjeInsert", objeId)) {
                s.decoObjes.push_back(objeId);
                c.decoObjeInserts.push_back(objeId);
                done = true;
            }
            UP::DecorationObjeMpo answer;
            answer.obje_list = UserRecords::DecoObjes(s).decoObjeTblDataMpoList;
            answer.diamond = s.diamond;
            answer.success = done ? 1 : 0;
            return ServerContext::Reply(answer);
        });
    }, ctx.WriteRuns());

    // Held time tickets are gifts (the starting set, or an operator's grant); the game only uses them, so a
    // positive move is accepted from debug accounts only.
    listener.Post(FunctionPath("UserProperty", "TimeTicketUpdate"), [&ctx](const Request& r) {
        const int moves[3] = {r.form.Int("move_short_value"), r.form.Int("move_midium_value"),
                              r.form.Int("move_long_value")};
        return ctx.WithUser(r, [moves](UserState& s, UserChange& c, TimePoint) {
            int counts[3] = {s.timeTicketShort, s.timeTicketMidium, s.timeTicketLong};
            bool done = moves[0] != 0 || moves[1] != 0 || moves[2] != 0;
            for (int i = 0; i < 3 && done; ++i) {
                if (moves[i] > 0 && s.debug != 1) done = false;
                if (!Economy::Move(counts[i], moves[i])) done = false;
            }
            if (done) {
                s.timeTicketShort = counts[0];
                s.timeTicketMidium = counts[1];
                s.timeTicketLong = counts[2];
                c.property = true;
            }
            UP::TimeTicketMpo answer;
            answer.time_ticket_short = s.timeTicketShort;
            answer.time_ticket_midium = s.timeTicketMidium;
            answer.time_ticket_long = s.timeTicketLong;
            answer.success = done ? 1 : 0;
            return ServerContext::Reply(answer);
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer

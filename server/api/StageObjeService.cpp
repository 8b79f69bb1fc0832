/*
 * Serves the cup, stage object, decoration and throw position master data, and keeps what each
 * account owns of them. Handlers that change something parse the form first, so malformed input is
 * refused before the account's turn begins. Inside the turn they check the rules against the state
 * and the master data, then change the state and the change record together. A purchase or rate
 * the rules do not allow is no error: the answer is the account's current list, from which the
 * device sees what holds.
 */
#include "server/api/StageObjeService.h"

#include <set>

#include "server/api/Economy.h"
#include "server/api/UserRecords.h"

namespace TosswayServer {
namespace {

// "1_12,2_3": cup id and level per entry; the empty text is no entry.
std::vector<std::pair<int, int>> ParseCupLevels(const std::string& text) {
    std::vector<std::pair<int, int>> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    while (true) {
        // The last entry has no comma after it, so npos is cut down to the text's size, which also
        // ends the loop below.
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string entry = text.substr(start, end - start);
        const std::size_t sep = entry.find('_');
        const auto id =
            sep == std::string::npos ? std::nullopt : Form::ParseInt(std::string_view(entry).substr(0, sep));
        const auto level =
            sep == std::string::npos ? std::nullopt : Form::ParseInt(std::string_view(entry).substr(sep + 1));
        // A trailing comma is refused too: "1_12," leaves an empty second entry, which has no "_".
        if (!id || !level) throw BadRequest("field 'cupTblMpoStr' holds a malformed entry '" + entry + "'");
        out.emplace_back(*id, *level);
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

// "7_1.5,8_0,": position id and best rate per entry, every entry ending with ","; rate 0 is a locked position.
std::vector<std::pair<int, float>> ParseRates(const std::string& text) {
    std::vector<std::pair<int, float>> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(',', start);
        // Unlike the cup list, an entry without its closing comma is refused; an empty text never
        // enters the loop and gives no entries.
        if (end == std::string::npos) throw BadRequest("field 'throwPositionTblMpoStr' does not end with ','");
        const std::string entry = text.substr(start, end - start);
        const std::size_t sep = entry.find('_');
        const auto id =
            sep == std::string::npos ? std::nullopt : Form::ParseInt(std::string_view(entry).substr(0, sep));
        const auto rate =
            sep == std::string::npos ? std::nullopt : Form::ParseDouble(std::string_view(entry).substr(sep + 1));
        // A rate is either 0 or from 1 to 3.0e38, so 0.5 is refused; the upper bound keeps the
        // value within what a float can hold for the cast below.
        if (!id || !rate || *rate < 0 || *rate > 3.0e38 || (*rate > 0 && *rate < 1)) {
            throw BadRequest("field 'throwPositionTblMpoStr' holds a malformed entry '" + entry + "'");
        }
        out.emplace_back(*id, float(*rate));
        start = end + 1;
    }
    return out;
}

// A single report must carry a real rate: the 0 that marks a locked position in the list form is
// refused here.
float RateField(const Form& form) {
    const float rate = form.Float("best_rate");
    if (rate < 1) throw BadRequest("field 'best_rate' must be at least 1");
    return rate;
}

// An unknown or still locked position is skipped silently, so one such entry does not spoil the
// rest of a list.
void RaiseIfUnlocked(const MasterData& m, UserState& s, UserChange& c, int id, float rate) {
    const auto* position = m.FindThrowPosition(id);
    if (position && Economy::IsPositionUnlocked(s, *position)) Economy::RaiseBestRate(s, c, id, rate);
}

} // namespace

void StageObjeService::Routes(HttpListener& listener, ServerContext& ctx) {
    // enc refers to data inside ctx.master, not to a local, so the handlers can go on using it
    // after Routes returns.
    const auto& enc = ctx.master.encoded;
    listener.Post(FunctionPath("StageObje", "GetCupMst"),
                  [&enc](const Request&) { return ServerContext::ReplyEncoded(enc.cupMst); }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("StageObje", "GetStageObjeMst"),
                  [&enc](const Request&) { return ServerContext::ReplyEncoded(enc.stageObjeMst); }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("StageObje", "GetDecoObjeMst"),
                  [&enc](const Request&) { return ServerContext::ReplyEncoded(enc.decoObjeMst); }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("StageObje", "GetThrowPositionMst"),
                  [&enc](const Request&) { return ServerContext::ReplyEncoded(enc.throwPositionMst); }, HttpListener::Runs::Quick);

    listener.Post(FunctionPath("StageObje", "GetCupTbl"), [&ctx](const Request& r) {
        return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::Cups(s)); });
    }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("StageObje", "GetStageObjeTbl"), [&ctx](const Request& r) {
        return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::StageObjes(s)); });
    }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("StageObje", "GetDecoObjeTbl"), [&ctx](const Request& r) {
        return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::DecoObjes(s)); });
    }, HttpListener::Runs::Quick);

    // A stage object of an owned room, paid in memory points at the server's price.
    listener.Post(FunctionPath("StageObje", "InsertStageObjeTbl"), [&ctx](const Request& r) {
        const int objeId = r.form.Int("obje_id");
        return ctx.WithUser(r, [&ctx, objeId](UserState& s, UserChange& c, TimePoint) {
            const auto* obje = ctx.master.FindStageObje(objeId);
            // The payment stands last so that points are taken only when every other condition
            // holds. With 200 points and a price of 300 the move fails and nothing is added; a
            // repeated request finds the object owned and is not charged again.
            if (obje && Economy::FindCup(s, obje->cup_id) && !Economy::Contains(s.stageObjes, objeId) &&
                Economy::MoveMemoryPoints(s, c, -obje->price, "InsertStageObjeTbl", objeId)) {
                s.stageObjes.push_back(objeId);
                c.stageObjeInserts.push_back(objeId);
            }
            return ServerContext::Reply(UserRecords::StageObjes(s));
        });
    }, ctx.WriteRuns());

    // Only the next cup, once every stage object of the rooms owned so far is bought, at level 1.
    listener.Post(FunctionPath("StageObje", "InsertCupTbl"), [&ctx](const Request& r) {
        const int cupId = r.form.Int("cup_id");
        if (r.form.Int("level") != 1) throw BadRequest("field 'level' must be 1: a cup is released at level 1");
        return ctx.WithUser(r, [&ctx, cupId](UserState& s, UserChange& c, TimePoint) {
            const auto* cup = ctx.master.FindCup(cupId);
            bool roomsComplete = true;
            for (const auto& o : ctx.master.stageObjes) {
                // Objects of rooms not owned yet do not count, so a missing object holds back the
                // next cup only if its own cup is owned.
                if (Economy::FindCup(s, o.cup_id) && !Economy::Contains(s.stageObjes, o.id)) roomsComplete = false;
            }
            // With cups 1 and 2 owned out of 1 to 4, only 3 is accepted. As above, the points move
            // last, after every check has passed.
            if (cup && cupId == Economy::NextReleasableCup(s, ctx.master) && roomsComplete &&
                Economy::MoveMemoryPoints(s, c, -cup->price, "InsertCupTbl", cupId)) {
                s.cups.emplace_back(cupId, 1);
                c.cupUpserts.emplace_back(cupId, 1);
            }
            return ServerContext::Reply(UserRecords::Cups(s));
        });
    }, ctx.WriteRuns());

    // Levels are earned with game points on the device; the server keeps the highest level reported for
    // each owned cup, within the cup's limit.
    listener.Post(FunctionPath("StageObje", "UpdateCupTbl"), [&ctx](const Request& r) {
        const auto levels = ParseCupLevels(r.form.Text("cupTblMpoStr", 64 * 1024));
        // The whole list is checked before the account's turn, so a bad entry at the end cannot
        // leave the earlier ones applied.
        std::set<int> seen;
        for (const auto& [id, level] : levels) {
            const auto* cup = ctx.master.FindCup(id);
            if (!seen.insert(id).second)
                throw BadRequest("field 'cupTblMpoStr' names cup " + std::to_string(id) + " twice");
            // An id without a master cup has no limit to check and passes; below, it matters only
            // if the account owns a cup of that id.
            if (cup && (level < 1 || level > cup->level_limit)) {
                throw BadRequest("field 'cupTblMpoStr' gives cup " + std::to_string(id) + " a level outside 1.." +
                                 std::to_string(cup->level_limit));
            }
        }
        return ctx.WithUser(r, [levels](UserState& s, UserChange& c, TimePoint) {
            for (const auto& [id, level] : levels) {
                for (auto& owned : s.cups) {
                    // Cups not owned are ignored, and a late or repeated report cannot lower a
                    // level: with 5 stored, a report of 3 changes nothing and 8 is taken.
                    if (owned.first == id && level > owned.second) {
                        owned.second = level;
                        c.cupUpserts.emplace_back(id, level);
                    }
                }
            }
            return ServerContext::Reply(UserRecords::Cups(s));
        });
    }, ctx.WriteRuns());

    // One handler serves both the insert and the update route, since RaiseBestRate adds a missing
    // position and otherwise keeps the higher rate.
    auto single = [&ctx](const Request& r) {
        const int id = r.form.Int("id");
        const float rate = RateField(r.form);
        return ctx.WithUser(r, [&ctx, id, rate](UserState& s, UserChange& c, TimePoint) {
            RaiseIfUnlocked(ctx.master, s, c, id, rate);
            return ServerContext::Reply(UserRecords::ThrowPositions(s));
        });
    };
    listener.Post(FunctionPath("StageObje", "InsertThrowPosition"), single, ctx.WriteRuns());
    listener.Post(FunctionPath("StageObje", "UpdateThrowPosition"), single, ctx.WriteRuns());

    listener.Post(FunctionPath("StageObje", "UpdateAllThrowPosition"), [&ctx](const Request& r) {
        const auto rates = ParseRates(r.form.Text("throwPositionTblMpoStr", 64 * 1024));
        return ctx.WithUser(r, [&ctx, rates](UserState& s, UserChange& c, TimePoint) {
            for (const auto& [id, rate] : rates) {
                // Locked positions arrive with rate 0. Without this test, a position unlocked on
                // the server but without a stored rate would be entered with a best rate of 0.
                if (rate > 0) RaiseIfUnlocked(ctx.master, s, c, id, rate);
            }
            return ServerContext::Reply(UserRecords::ThrowPositions(s));
        });
    }, ctx.WriteRuns());

    // The debug menu's release of every room; an ordinary account gets its list back unchanged.
    listener.Post(FunctionPath("StageObje", "DebugAllCupThrowPositionRelease"), [&ctx](const Request& r) {
        return ctx.WithUser(r, [&ctx](UserState& s, UserChange& c, TimePoint) {
            if (s.debug == 1) {
                for (const auto& cup : ctx.master.cups) {
                    // Cups already owned keep their level; only missing ones are added, at level 1
                    // and without payment.
                    if (!Economy::FindCup(s, cup.id)) {
                        s.cups.emplace_back(cup.id, 1);
                        c.cupUpserts.emplace_back(cup.id, 1);
                    }
                }
                for (const auto& p : ctx.master.throwPositions) {
                    bool has = false;
                    for (const auto& owned : s.throwPositions) has = has || owned.first == p.id;
                    // This calls RaiseBestRate directly, not RaiseIfUnlocked, so positions whose
                    // unlock level is above the cup's level are released too. Rate 1 is the lowest
                    // a report may carry, so a real throw can still raise it.
                    if (!has) Economy::RaiseBestRate(s, c, p.id, 1.0f);
                }
            }
            return ServerContext::Reply(UserRecords::ThrowPositions(s));
        });
    }, ctx.WriteRuns());

    // Not called by the game; a decoration bought this way is paid like DecoObjeInsert.
    listener.Post(FunctionPath("StageObje", "InsertDecoObjeTbl"), [&ctx](const Request& r) {
        const int objeId = r.form.Int("obje_id");
        return ctx.WithUser(r, [&ctx, objeId](UserState& s, UserChange& c, TimePoint) {
            const auto* deco = ctx.master.FindDecoObje(objeId);
            const int next = Economy::NextReleasableCup(s, ctx.master);
            // A decoration must belong to a room before the next cup on offer: if that is 3, those
            // of cups 1 and 2 can be bought. A next of 0 means every cup is owned, so the room no
            // longer matters. Diamonds are taken last, once the decoration is known to be new.
            if (deco && (next == 0 || deco->cup_id < next) && !Economy::Contains(s.decoObjes, objeId) &&
                Economy::MoveDiamonds(s, c, -deco->price, "InsertDecoObjeTbl", objeId)) {
                s.decoObjes.push_back(objeId);
                c.decoObjeInserts.push_back(objeId);
            }
            return ServerContext::Reply(UserRecords::DecoObjes(s));
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer

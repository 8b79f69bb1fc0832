/*
 * Takes one analytics hit from a raw GET query, checks it against the fields its type needs and
 * passes it to a keep callback with its arrival time. Collect touches no server state of its own;
 * Routes supplies the clock, the rate limit and a callback that queues the hit when a writer
 * exists and inserts it directly otherwise.
 */
#include "server/api/AnalyticsCollector.h"

#include "server/analytics/AnalyticsHitWriter.h"

namespace TosswayServer {
namespace {

// Every hit carries these, in the order the client sends them; a screen view adds cd, an event ec and ea.
constexpr const char* kCommon[] = {"v", "ul", "t", "sr", "an", "a", "tid", "aid", "cid", "_u", "av", "_v", "qt", "z"};

void Require(const Form& hit, const char* name, bool mayBeEmpty) {
    const std::string& value = hit.Text(name, AnalyticsCollector::kMaxValueBytes);
    if (value.empty() && !mayBeEmpty) throw BadRequest("empty field '" + std::string(name) + "'");
}

} // namespace

Answer AnalyticsCollector::Collect(std::string_view query, const Keep& keep, TimePoint now) {
    // Measured on the raw query before parsing, so an oversized one costs no parse.
    if (query.size() > kMaxHitBytes) throw RequestError(413, "hit too long");
    const Form hit = Form::Parse(query);
    // Covers every field sent, including those no rule below names.
    for (const auto& [name, value] : hit.Fields())
        if (value.size() > kMaxValueBytes) throw BadRequest("field '" + name + "' is too long");
    for (const char* name : kCommon) Require(hit, name, false);
    if (hit.Text("v") != "1") throw BadRequest("only protocol version 1 hits are collected");
    const std::string& type = hit.Text("t");
    if (type == "appview" || type == "screenview") {
        Require(hit, "cd", false);
    } else if (type == "event") {
        Require(hit, "ec", false);
        Require(hit, "ea", true); // an event without a description sends ea=
    } else {
        throw BadRequest("unknown hit type '" + type + "'");
    }
    // Reached only after every check, so a refused hit never gets to keep.
    if (!keep(StoredAnalyticsHit{type, std::string(query), now})) throw RequestError(503, "the collector is busy");
    return Answer{200, "", "text/plain; charset=utf-8"};
}

void AnalyticsCollector::Routes(HttpListener& listener, ServerContext& ctx) {
    Keep keep = [&ctx](StoredAnalyticsHit hit) {
        // The writer's answer is passed on, so a refusal by its queue becomes the 503 in Collect.
        if (ctx.hitWriter) return ctx.hitWriter->Add(std::move(hit));
        ctx.store.InsertAnalyticsHit(hit.hitType, hit.query, hit.receivedAt);
        return true;
    };
    listener.Get(kPath, [&ctx, keep = std::move(keep)](const Request& r) {
        // Runs before the checks, so a malformed hit uses up a token too.
        ServerContext::Limit(ctx.analyticsHits, r);
        return Collect(r.query, keep, ctx.now());
    }, ctx.hitWriter ? HttpListener::Runs::Quick : HttpListener::Runs::OnWorker); // a queue push waits for no commit
}

} // namespace TosswayServer

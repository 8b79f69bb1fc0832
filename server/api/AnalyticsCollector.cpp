#include "server/api/AnalyticsCollector.h"

namespace TosswayServer {

void AnalyticsCollector::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Get(kPath, [&ctx](const Request& r) {
        ServerContext::Limit(ctx.analyticsHits, r);
        if (r.query.size() > kMaxHitBytes) throw RequestError(413, "hit too long");
        Form hit = Form::Parse(r.query);
        if (hit.Text("v") != "1") throw BadRequest("only protocol version 1 hits are collected");
        const std::string& type = hit.Text("t");
        if (type != "appview" && type != "event" && type != "screenview")
            throw BadRequest("unknown hit type '" + type + "'");
        hit.Text("tid");
        hit.Text("cid");
        ctx.store.InsertAnalyticsHit(type, std::string(r.query), ctx.now());
        return Answer{200, "", "text/plain; charset=utf-8"};
    });
}

} // namespace TosswayServer

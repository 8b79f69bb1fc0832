#include "server/api/AdService.h"

namespace TosswayServer {

void AdService::Routes(HttpListener& listener, ServerContext& ctx) {
    // Rules marked with a language go only to devices of that language; the rest go to everyone.
    listener.Post(FunctionPath("Ad", "GetAdList"), [&ctx](const Request& r) {
        r.form.Int("ver");
        if (r.form.Find("app_ver")) r.form.Text("app_ver");
        const std::string language = r.form.Find("language") ? r.form.Text("language") : std::string();
        Lumo4::Ad::Mpo::AdInfoesMpo answer;
        answer.ver = ctx.master.adList.ver;
        std::vector<std::optional<Lumo4::Ad::Mpo::AdInfoMpo>> rules;
        for (std::size_t i = 0; i < ctx.master.adList.AdInfoes->size(); ++i) {
            const auto& only = ctx.master.adRuleLanguages[i];
            if (only.empty() || only == language) rules.push_back((*ctx.master.adList.AdInfoes)[i]);
        }
        answer.AdInfoes = std::move(rules);
        return ServerContext::Reply(answer);
    }, HttpListener::Runs::Quick);
}

} // namespace TosswayServer

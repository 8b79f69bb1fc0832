/*
 * Serves the skill master data and the account's skills, and raises one skill by one level per
 * request. The device names only the skill, never the level, so the server's stored level decides
 * the result. An unknown skill or one at its maximum is no error: the answer is the current list
 * either way.
 */
#include "server/api/SkillService.h"

#include "server/api/UserRecords.h"

namespace TosswayServer {

void SkillService::Routes(HttpListener& listener, ServerContext& ctx) {
    listener.Post(FunctionPath("Skill", "GetSkillMst"),
                  [&ctx](const Request&) { return ServerContext::ReplyEncoded(ctx.master.encoded.skillMst); }, HttpListener::Runs::Quick);
    listener.Post(FunctionPath("Skill", "GetSkillTbl"), [&ctx](const Request& r) {
        return ctx.ReadUser(r, [](const UserState& s) { return ServerContext::Reply(UserRecords::Skills(s)); });
    }, HttpListener::Runs::Quick);

    // One level up to the skill's maximum; a skill missing from the account counts as level 1.
    listener.Post(FunctionPath("Skill", "UpdateSkillTbl"), [&ctx](const Request& r) {
        const int skillId = r.form.Int("skill_id");
        return ctx.WithUser(r, [&ctx, skillId](UserState& s, UserChange& c, TimePoint) {
            if (const auto* mst = ctx.master.FindSkill(skillId)) {
                auto it =
                    std::find_if(s.skills.begin(), s.skills.end(), [&](const auto& k) { return k.first == skillId; });
                if (it == s.skills.end()) {
                    s.skills.emplace_back(skillId, 1);
                    // emplace_back may move the elements, so the iterator is taken afresh. With a
                    // maximum of 5, a missing skill enters at 1 and is stored below as 2.
                    it = s.skills.end() - 1;
                }
                if (it->second < mst->max_level) {
                    ++it->second;
                    c.skillUpserts.emplace_back(skillId, it->second);
                } else if (it->second == 1) {
                    // Reached when the maximum leaves no room above level 1; a skill just added
                    // above still has to be written to the store.
                    c.skillUpserts.emplace_back(skillId, 1);
                }
            }
            return ServerContext::Reply(UserRecords::Skills(s));
        });
    }, ctx.WriteRuns());
}

} // namespace TosswayServer

#pragma once
// The server area Skill: skills.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/Skill/SkillMstListMpo.h"
#include "net/records/Skill/SkillTblListMpo.h"

namespace WebAPI {

class SkillController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using SkillMstListMpo = TosswayWebAPI::ServerShared::Skill::SkillMstListMpo;
    using SkillTblListMpo = TosswayWebAPI::ServerShared::Skill::SkillTblListMpo;

    explicit SkillController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<SkillMstListMpo> GetSkillMst() const;
    Engine::Task<SkillTblListMpo> GetSkillTbl(FormValue generate_id) const;
    // one level up.
    Engine::Task<SkillTblListMpo>
    UpdateSkillTbl(FormValue generate_id, int skill_id,
                   const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
};

} // namespace WebAPI

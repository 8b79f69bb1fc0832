/*
 * Builds the forms for reading skills and raising one, with the two reads going through PostRecord
 * and the change through PostChange with an idempotency key.
 */
#include "net/controllers/SkillController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

SkillController::SkillController(std::string_view url) : ControllerBase(url, "SkillController") {}

auto SkillController::GetSkillMst() const -> Engine::Task<SkillMstListMpo> {
    return PostRecord<SkillMstListMpo>("GetSkillMst", FormFields());
}

auto SkillController::GetSkillTbl(FormValue generate_id) const -> Engine::Task<SkillTblListMpo> {
    return PostRecord<SkillTblListMpo>("GetSkillTbl", FormFields{
                                                          {"generate_id", generate_id},
                                                      });
}

auto SkillController::UpdateSkillTbl(FormValue generate_id, int skill_id,
                                     const Lumo4::Network::IdempotencyKey& key) const -> Engine::Task<SkillTblListMpo> {
    // The form names the skill but no target level, so two requests for the same skill have equal
    // fields. A caller that repeats a request under the same key has to pass that key, as the
    // default argument is evaluated anew at each call.
    return PostChange<SkillTblListMpo>("UpdateSkillTbl",
                                       FormFields{
                                           {"generate_id", generate_id},
                                           {"skill_id", std::to_string(skill_id)},
                                       },
                                       key);
}

} // namespace WebAPI

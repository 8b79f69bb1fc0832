/*
 * Posts the reads and changes of the user's currencies and tickets, with one form and one answer
 * record per call. Numbers become decimal text through std::to_string before they enter the form.
 * GetUserPropertyData and MemoryPointCheck use PostRecord without a key; the other five change
 * stored values and use PostChange with one. The default key is made anew at each call, so a
 * caller that repeats a failed change must pass the key of its first try.
 */
#include "net/controllers/UserPropertyController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

UserPropertyController::UserPropertyController(std::string_view url) : ControllerBase(url, "UserPropertyController") {}

auto UserPropertyController::GetUserPropertyData(FormValue generate_id) const -> Engine::Task<PropertyDataMpo> {
    return PostRecord<PropertyDataMpo>("GetUserPropertyData", FormFields{
                                                                  {"generate_id", generate_id},
                                                              });
}

auto UserPropertyController::MemoryPointCheck(FormValue generate_id, int cost_memory_point) const
    -> Engine::Task<PointJudgeMpo> {
    // Asks without spending, hence PostRecord and no key, unlike DiamondUseCheck with its similar
    // name. The points themselves are written by UpdateUserPropertyData.
    return PostRecord<PointJudgeMpo>("MemoryPointCheck", FormFields{
                                                             {"generate_id", generate_id},
                                                             {"cost_memory_point", std::to_string(cost_memory_point)},
                                                         });
}

auto UserPropertyController::DiamondUseCheck(FormValue generate_id, int use_diamond,
                                             const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<DiamondJudgeMpo> {
    // Needs a key although it is called a check, because a positive answer has already taken the
    // diamonds; a repeat under a new key would count as another purchase.
    return PostChange<DiamondJudgeMpo>("DiamondUseCheck",
                                       FormFields{
                                           {"generate_id", generate_id},
                                           {"use_diamond", std::to_string(use_diamond)},
                                       },
                                       key);
}

auto UserPropertyController::UpdateUserPropertyData(FormValue generate_id, FormValue game_point, int memory_point,
                                                    const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<PropertyDataMpo> {
    // game_point goes into the form exactly as the caller wrote it, so its format must be right
    // beforehand; only memory_point is converted here.
    return PostChange<PropertyDataMpo>("UpdateUserPropertyData",
                                       FormFields{
                                           {"generate_id", generate_id},
                                           {"game_point", game_point},
                                           {"memory_point", std::to_string(memory_point)},
                                       },
                                       key);
}

auto UserPropertyController::VideoTicketUpdate(FormValue generate_id, int move_video_ticket_value, int use_diamond,
                                               const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<VideoSkipTicketMpo> {
    // The ticket change and the diamond price share one form and one key, so a repeat covers both
    // together. std::to_string keeps the sign: a change of -1 is sent as "-1".
    return PostChange<VideoSkipTicketMpo>("VideoTicketUpdate",
                                          FormFields{
                                              {"generate_id", generate_id},
                                              {"move_video_ticket_value", std::to_string(move_video_ticket_value)},
                                              {"use_diamond", std::to_string(use_diamond)},
                                          },
                                          key);
}

auto UserPropertyController::DecoObjeInsert(FormValue generate_id, int obje_id, int use_diamond,
                                            const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<DecorationObjeMpo> {
    // Object and price go in one request, so no separate DiamondUseCheck is posted from here.
    return PostChange<DecorationObjeMpo>("DecoObjeInsert",
                                         FormFields{
                                             {"generate_id", generate_id},
                                             {"obje_id", std::to_string(obje_id)},
                                             {"use_diamond", std::to_string(use_diamond)},
                                         },
                                         key);
}

auto UserPropertyController::TimeTicketUpdate(FormValue generate_id, int move_short_value, int move_midium_value,
                                              int move_long_value, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<TimeTicketMpo> {
    // All three changes are sent every time, an untouched length as "0": the values (-1, 0, 2)
    // give "-1", "0" and "2". The three parameters are plain ints, so swapped arguments compile
    // and change the wrong tickets.
    return PostChange<TimeTicketMpo>("TimeTicketUpdate",
                                     FormFields{
                                         {"generate_id", generate_id},
                                         {"move_short_value", std::to_string(move_short_value)},
                                         {"move_midium_value", std::to_string(move_midium_value)},
                                         {"move_long_value", std::to_string(move_long_value)},
                                     },
                                     key);
}

} // namespace WebAPI

/*
 * Sends the reads and changes for cups, stage objects, deco objects and throw positions. Reads go
 * through PostRecord with an empty form or just generate_id; changes go through PostChange with an
 * idempotency key. The two static functions turn lists of pairs into the text that UpdateCupTbl
 * and UpdateAllThrowPosition take as one field, so a caller runs them first. Nothing is stored
 * here: a change yields the list record of its own table, and keeping it is up to the caller.
 */
#include "net/controllers/StageObjeController.h"

#include <stdexcept>

#include "engine/core/NumberFormat.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

StageObjeController::StageObjeController(std::string_view url) : ControllerBase(url, "StageObjeController") {}

auto StageObjeController::GetCupMst() const -> Engine::Task<CupMstListMpo> {
    return PostRecord<CupMstListMpo>("GetCupMst", FormFields());
}

auto StageObjeController::GetStageObjeMst() const -> Engine::Task<StageObjeMstListMpo> {
    return PostRecord<StageObjeMstListMpo>("GetStageObjeMst", FormFields());
}

auto StageObjeController::InsertStageObjeTbl(FormValue generate_id, int obje_id,
                                             const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<StageObjeTblListMpo> {
    // InsertDecoObjeTbl also names its field obje_id. Just the operation name and the record type
    // tell the two requests apart, so an id meant for one method still compiles when given to the
    // other.
    return PostChange<StageObjeTblListMpo>("InsertStageObjeTbl",
                                           FormFields{
                                               {"generate_id", generate_id},
                                               {"obje_id", std::to_string(obje_id)},
                                           },
                                           key);
}

auto StageObjeController::InsertCupTbl(FormValue generate_id, int cup_id, int level,
                                       const Lumo4::Network::IdempotencyKey& key) const -> Engine::Task<CupTblListMpo> {
    // One cup goes out here with its id and level as separate fields, while UpdateCupTbl takes
    // both packed into a single text.
    return PostChange<CupTblListMpo>("InsertCupTbl",
                                     FormFields{
                                         {"generate_id", generate_id},
                                         {"cup_id", std::to_string(cup_id)},
                                         {"level", std::to_string(level)},
                                     },
                                     key);
}

auto StageObjeController::GetCupTbl(FormValue generate_id) const -> Engine::Task<CupTblListMpo> {
    return PostRecord<CupTblListMpo>("GetCupTbl", FormFields{
                                                      {"generate_id", generate_id},
                                                  });
}

auto StageObjeController::GetStageObjeTbl(FormValue generate_id) const -> Engine::Task<StageObjeTblListMpo> {
    return PostRecord<StageObjeTblListMpo>("GetStageObjeTbl", FormFields{
                                                                  {"generate_id", generate_id},
                                                              });
}

auto StageObjeController::UpdateCupTbl(FormValue generate_id, FormValue cupTblMpoStr,
                                       const Lumo4::Network::IdempotencyKey& key) const -> Engine::Task<CupTblListMpo> {
    // An absent text ends in a failed task before a request is made, and the error reaches the
    // caller through that task instead of being thrown here.
    if (!cupTblMpoStr)
        return Failed<CupTblListMpo>(
            std::make_exception_ptr(std::invalid_argument("UpdateCupTbl: cupTblMpoStr is absent")));
    // The one text field can hold several cups in the form that CupTblMpoStr writes, for example
    // "3_2,5_1".
    return PostChange<CupTblListMpo>("UpdateCupTbl",
                                     FormFields{
                                         {"generate_id", generate_id},
                                         {"cupTblMpoStr", cupTblMpoStr},
                                     },
                                     key);
}

auto StageObjeController::GetDecoObjeMst() const -> Engine::Task<DecoObjeMstListMpo> {
    return PostRecord<DecoObjeMstListMpo>("GetDecoObjeMst", FormFields());
}

auto StageObjeController::GetDecoObjeTbl(FormValue generate_id) const -> Engine::Task<DecoObjeTblListMpo> {
    return PostRecord<DecoObjeTblListMpo>("GetDecoObjeTbl", FormFields{
                                                                {"generate_id", generate_id},
                                                            });
}

auto StageObjeController::InsertDecoObjeTbl(FormValue generate_id, int obje_id,
                                            const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<DecoObjeTblListMpo> {
    return PostChange<DecoObjeTblListMpo>("InsertDecoObjeTbl",
                                          FormFields{
                                              {"generate_id", generate_id},
                                              {"obje_id", std::to_string(obje_id)},
                                          },
                                          key);
}

auto StageObjeController::GetThrowPositionMst() const -> Engine::Task<ThrowPositionMstListMpo> {
    return PostRecord<ThrowPositionMstListMpo>("GetThrowPositionMst", FormFields());
}

auto StageObjeController::InsertThrowPosition(FormValue generate_id, int id, float best_rate,
                                              const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<ThrowPositionTblListMpo> {
    // The rate goes through Engine::Format::Float because std::to_string would write six decimals
    // every time, 0.5 as "0.500000". ThrowPositionTblMpoStr uses the same formatter, so a given
    // rate reads the same in both requests.
    return PostChange<ThrowPositionTblListMpo>("InsertThrowPosition",
                                               FormFields{
                                                   {"generate_id", generate_id},
                                                   {"id", std::to_string(id)},
                                                   {"best_rate", Engine::Format::Float(best_rate)},
                                               },
                                               key);
}

auto StageObjeController::UpdateThrowPosition(FormValue generate_id, int id, float best_rate,
                                              const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<ThrowPositionTblListMpo> {
    // The fields match those of InsertThrowPosition exactly, so the operation name alone makes
    // this an update. Nothing here looks up whether id already has a record, so the caller picks
    // the method.
    return PostChange<ThrowPositionTblListMpo>("UpdateThrowPosition",
                                               FormFields{
                                                   {"generate_id", generate_id},
                                                   {"id", std::to_string(id)},
                                                   {"best_rate", Engine::Format::Float(best_rate)},
                                               },
                                               key);
}

auto StageObjeController::UpdateAllThrowPosition(FormValue generate_id, FormValue throwPositionTblMpoStr,
                                                 const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<ThrowPositionTblListMpo> {
    // The text goes in as given; ThrowPositionTblMpoStr produces it with a comma after each entry,
    // which CupTblMpoStr doesn't do.
    return PostChange<ThrowPositionTblListMpo>("UpdateAllThrowPosition",
                                               FormFields{
                                                   {"generate_id", generate_id},
                                                   {"throwPositionTblMpoStr", throwPositionTblMpoStr},
                                               },
                                               key);
}

auto StageObjeController::DebugAllCupThrowPositionRelease(FormValue generate_id,
                                                          const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<ThrowPositionTblListMpo> {
    // generate_id is the only field, so a caller can't narrow the request to some cups or
    // positions.
    return PostChange<ThrowPositionTblListMpo>("DebugAllCupThrowPositionRelease",
                                               FormFields{
                                                   {"generate_id", generate_id},
                                               },
                                               key);
}

// Writes each pair as cup id, underscore and level in the order of the vector. Duplicate ids
// aren't merged, and an empty vector gives an empty string.
std::string StageObjeController::CupTblMpoStr(const std::vector<std::pair<int, int>>& cupLevels) {
    std::string text;
    for (const auto& [cupId, level] : cupLevels) {
        // text is empty only before the first pair, because each pair adds at least three
        // characters. So {3, 2} and {5, 1} give "3_2,5_1", with no comma at the end.
        if (!text.empty()) text += ',';
        text += std::to_string(cupId);
        text += '_';
        text += std::to_string(level);
    }
    return text;
}

// A comma follows each entry, the last included, so the result differs in form from that of
// CupTblMpoStr and the two loops can't share one join. Ids 3 and 4, both with no rate, give
// "3_0,4_0,"; an empty vector gives an empty string.
std::string
StageObjeController::ThrowPositionTblMpoStr(const std::vector<std::pair<int, std::optional<float>>>& positions) {
    std::string text;
    for (const auto& [id, bestRate] : positions) {
        text += std::to_string(id);
        text += '_';
        // A position with no rate still gets an entry, with "0" in place of the rate, so every id
        // passed in appears in the result.
        text += bestRate ? Engine::Format::Float(*bestRate) : std::string("0");
        text += ',';
    }
    return text;
}

} // namespace WebAPI

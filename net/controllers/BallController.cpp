/*
 * Builds the forms of the ball operations and returns the base class helper's task unchanged, with
 * reads going through PostRecord and the insert through PostChange with an idempotency key.
 */
#include "net/controllers/BallController.h"

namespace WebAPI {

using Lumo4::Network::FormFields;

BallController::BallController(std::string_view url) : ControllerBase(url, "BallController") {}

auto BallController::GetBallMst() const -> Engine::Task<BallMstListMpo> {
    return PostRecord<BallMstListMpo>("GetBallMst", FormFields());
}

auto BallController::InsertBallTbl(FormValue generate_id, int ball_id, const Lumo4::Network::IdempotencyKey& key) const
    -> Engine::Task<BallTblListMpo> {
    // The answer has the same record type as that of GetBallTbl, so one handler can take both. The
    // key is the caller's, or the default for a call that passes none.
    return PostChange<BallTblListMpo>("InsertBallTbl",
                                      FormFields{
                                          {"generate_id", generate_id},
                                          {"ball_id", std::to_string(ball_id)},
                                      },
                                      key);
}

auto BallController::GetBallTbl(FormValue generate_id) const -> Engine::Task<BallTblListMpo> {
    return PostRecord<BallTblListMpo>("GetBallTbl", FormFields{
                                                        {"generate_id", generate_id},
                                                    });
}

} // namespace WebAPI

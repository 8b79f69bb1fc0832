#pragma once
// The server area Ball: balls.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/Ball/BallMstListMpo.h"
#include "net/records/Ball/BallTblListMpo.h"

namespace WebAPI {

class BallController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using BallMstListMpo = TosswayWebAPI::ServerShared::Ball::BallMstListMpo;
    using BallTblListMpo = TosswayWebAPI::ServerShared::Ball::BallTblListMpo;

    explicit BallController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<BallMstListMpo> GetBallMst() const;
    Engine::Task<BallTblListMpo>
    InsertBallTbl(FormValue generate_id, int ball_id,
                  const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<BallTblListMpo> GetBallTbl(FormValue generate_id) const;
};

} // namespace WebAPI

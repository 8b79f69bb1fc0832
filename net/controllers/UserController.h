#pragma once
// The server area User: registration, resume notice, the user's stored state and time stamps.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <string_view>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/User/TransferCodeMpo.h"
#include "net/records/User/TransferRedeemMpo.h"
#include "net/records/User/UserDataMpo.h"
#include "net/records/User/UserRegisterMpo.h"
#include "net/records/User/UserTimeDataMpo.h"

namespace WebAPI {

class UserController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using UserDataMpo = TosswayWebAPI::ServerShared::User::UserDataMpo;
    using UserRegisterMpo = TosswayWebAPI::ServerShared::User::UserRegisterMpo;
    using UserTimeDataMpo = TosswayWebAPI::ServerShared::User::UserTimeDataMpo;
    using TransferCodeMpo = TosswayWebAPI::ServerShared::User::TransferCodeMpo;
    using TransferRedeemMpo = TosswayWebAPI::ServerShared::User::TransferRedeemMpo;

    explicit UserController(std::string_view url); // url: Url::WebAPI()

    // once, when no generate_id is stored; name is always absent.
    Engine::Task<UserRegisterMpo>
    Register(FormValue language, FormValue name, FormValue app_ver, FormValue os, FormValue model,
             const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // the user resumed play; the answer is ignored.
    Engine::Task<void> Login(FormValue generate_id, FormValue app_ver,
                             const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<UserDataMpo> GetUserData(FormValue generate_id) const;
    // the server clock and the user's stamps.
    Engine::Task<UserTimeDataMpo> GetUserTimeData(FormValue generate_id) const;
    // sets stamp change_value (0 game out, 1 air flow, 2 boost, 3 point video, 4 diamond video) to the server's now.
    Engine::Task<UserTimeDataMpo>
    UpdateUserTimeData(FormValue generate_id, int change_value,
                       const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // a new code that moves this account to another device (replacing any earlier one); shown to the player once.
    Engine::Task<TransferCodeMpo> IssueTransferCode(FormValue generate_id) const;
    // moves the account of player_number to this device, under the id whose hash is id_hash (chosen and stored
    // by the device before it asks; asking again with the same code and hash is answered the same). A refusal
    // fails with the server's status (403 no such code, 409 id taken, 429 too many attempts) and changes nothing.
    Engine::Task<TransferRedeemMpo> RedeemTransferCode(FormValue player_number, FormValue transfer_code,
                                                       FormValue id_hash) const;
};

} // namespace WebAPI

#pragma once
// The server area StageObje: cups, stage objects, decorations and throw positions.
// Every operation posts a new form with a time-out of 30 seconds and fails with the transport's error
// unchanged (WebRequest.h); a success field in the answer is for the caller to check.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine/Task.h"
#include "net/ControllerBase.h"
#include "net/records/StageObje/CupMstListMpo.h"
#include "net/records/StageObje/CupTblListMpo.h"
#include "net/records/StageObje/DecoObjeMstListMpo.h"
#include "net/records/StageObje/DecoObjeTblListMpo.h"
#include "net/records/StageObje/StageObjeMstListMpo.h"
#include "net/records/StageObje/StageObjeTblListMpo.h"
#include "net/records/StageObje/ThrowPositionMstListMpo.h"
#include "net/records/StageObje/ThrowPositionTblListMpo.h"

namespace WebAPI {

class StageObjeController : public Lumo4::Network::ControllerBase {
public:
    using FormValue = Lumo4::Network::FormValue;
    using CupMstListMpo = TosswayWebAPI::ServerShared::StageObje::CupMstListMpo;
    using CupTblListMpo = TosswayWebAPI::ServerShared::StageObje::CupTblListMpo;
    using DecoObjeMstListMpo = TosswayWebAPI::ServerShared::StageObje::DecoObjeMstListMpo;
    using DecoObjeTblListMpo = TosswayWebAPI::ServerShared::StageObje::DecoObjeTblListMpo;
    using StageObjeMstListMpo = TosswayWebAPI::ServerShared::StageObje::StageObjeMstListMpo;
    using StageObjeTblListMpo = TosswayWebAPI::ServerShared::StageObje::StageObjeTblListMpo;
    using ThrowPositionMstListMpo = TosswayWebAPI::ServerShared::StageObje::ThrowPositionMstListMpo;
    using ThrowPositionTblListMpo = TosswayWebAPI::ServerShared::StageObje::ThrowPositionTblListMpo;

    explicit StageObjeController(std::string_view url); // url: Url::WebAPI()

    Engine::Task<CupMstListMpo> GetCupMst() const;
    Engine::Task<StageObjeMstListMpo> GetStageObjeMst() const;
    Engine::Task<StageObjeTblListMpo>
    InsertStageObjeTbl(FormValue generate_id, int obje_id,
                       const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<CupTblListMpo>
    InsertCupTbl(FormValue generate_id, int cup_id, int level,
                 const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<CupTblListMpo> GetCupTbl(FormValue generate_id) const;
    Engine::Task<StageObjeTblListMpo> GetStageObjeTbl(FormValue generate_id) const;
    // cupTblMpoStr as CupTblMpoStr() writes it; an absent one fails before posting.
    Engine::Task<CupTblListMpo>
    UpdateCupTbl(FormValue generate_id, FormValue cupTblMpoStr,
                 const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<DecoObjeMstListMpo> GetDecoObjeMst() const;
    Engine::Task<DecoObjeTblListMpo> GetDecoObjeTbl(FormValue generate_id) const;
    Engine::Task<DecoObjeTblListMpo>
    InsertDecoObjeTbl(FormValue generate_id, int obje_id,
                      const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<ThrowPositionMstListMpo> GetThrowPositionMst() const;
    Engine::Task<ThrowPositionTblListMpo>
    InsertThrowPosition(FormValue generate_id, int id, float best_rate,
                        const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<ThrowPositionTblListMpo>
    UpdateThrowPosition(FormValue generate_id, int id, float best_rate,
                        const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    // throwPositionTblMpoStr as ThrowPositionTblMpoStr() writes it.
    Engine::Task<ThrowPositionTblListMpo>
    UpdateAllThrowPosition(FormValue generate_id, FormValue throwPositionTblMpoStr,
                           const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;
    Engine::Task<ThrowPositionTblListMpo> DebugAllCupThrowPositionRelease(
        FormValue generate_id, const Lumo4::Network::IdempotencyKey& key = Lumo4::Network::IdempotencyKey::New()) const;

    // The composite texts of the save forms.
    // "id_level" per cup level entry in list order, joined by ",": {(1, 5), (3, 1)} gives "1_5,3_1".
    static std::string CupTblMpoStr(const std::vector<std::pair<int, int>>& cupLevels);
    // "id_rate," per throw position in stage order, "0" for the rate of a locked one (an absent rate):
    // {(7, 1.5), (8, locked)} gives "7_1.5,8_0,". Rates in the general format with 7 significant digits.
    static std::string ThrowPositionTblMpoStr(const std::vector<std::pair<int, std::optional<float>>>& positions);
};

} // namespace WebAPI

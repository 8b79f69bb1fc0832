#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/records/Records.h"
#include "server/store/UserState.h"

namespace TosswayServer {

namespace Wire = TosswayWebAPI::ServerShared;

// The designer-set tables the server plays by, loaded once from master.json and read-only afterwards
// (so any number of request threads may read it). The answers that only carry master rows are encoded
// once at load time.
class MasterData {
public:
    // Throws std::runtime_error naming the file and the offending entry when the file does not hold a
    // consistent game (ids out of order, unknown cups, missing advert parameters...).
    static MasterData Load(const std::string& path);
    static MasterData Parse(const std::string& jsonText, const std::string& origin = "master data");

    std::vector<Wire::StageObje::CupMstDataMpo> cups; // ordered by id, ids 1..N
    std::vector<Wire::StageObje::StageObjeMstDataMpo> stageObjes;
    std::vector<Wire::StageObje::DecoObjeMstDataMpo> decoObjes;
    std::vector<Wire::StageObje::ThrowPositionMstDataMpo> throwPositions;
    std::vector<Wire::Ball::BallMstDataMpo> balls;
    std::vector<Wire::Skill::SkillMstDataMpo> skills;
    std::vector<Wire::Mission::MissionMstDataMpo> missions;
    std::vector<Wire::Shop::TicketMstDataMpo> tickets;
    Wire::General::GeneralListMpo general;
    Lumo4::Ad::Mpo::AdInfoesMpo adList;
    std::vector<std::string> adRuleLanguages; // per rule of adList: the only language it is sent to, empty for all
    UserState newUser;                        // balances and rows of a freshly registered account

    int AdParameter(int id) const; // 0 when absent
    const Wire::StageObje::CupMstDataMpo* FindCup(int id) const;
    const Wire::StageObje::StageObjeMstDataMpo* FindStageObje(int id) const;
    const Wire::StageObje::DecoObjeMstDataMpo* FindDecoObje(int id) const;
    const Wire::StageObje::ThrowPositionMstDataMpo* FindThrowPosition(int id) const;
    const Wire::Ball::BallMstDataMpo* FindBall(int id) const;
    const Wire::Skill::SkillMstDataMpo* FindSkill(int id) const;
    const Wire::Mission::MissionMstDataMpo* FindMission(int id) const;
    const Wire::Shop::TicketMstDataMpo* FindTicket(int id) const;

    // Encoded answers of the functions that take no account.
    struct Encoded {
        std::string gameMst, cupMst, stageObjeMst, decoObjeMst, throwPositionMst, ballMst, skillMst, missionMst,
            ticketMst, general;
    } encoded;

private:
    void Validate(const std::string& origin) const;
    void EncodeAnswers();
};

} // namespace TosswayServer

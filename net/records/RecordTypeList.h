#pragma once

#include "net/records/Records.h"

// X-macros over the types the resolver knows: X(qualified type, "name").
// The 50 records.
#define TOSSWAY_RECORD_TYPES(X)                                                                                        \
    X(TosswayWebAPI::ServerShared::User::UserRegisterMpo, "UserRegisterMpo")                                           \
    X(TosswayWebAPI::ServerShared::User::UserDataMpo, "UserDataMpo")                                                   \
    X(TosswayWebAPI::ServerShared::User::UserTimeDataMpo, "UserTimeDataMpo")                                           \
    X(TosswayWebAPI::ServerShared::User::TransferCodeMpo, "TransferCodeMpo")                                           \
    X(TosswayWebAPI::ServerShared::User::TransferRedeemMpo, "TransferRedeemMpo")                                       \
    X(TosswayWebAPI::ServerShared::UserProperty::PropertyDataMpo, "PropertyDataMpo")                                   \
    X(TosswayWebAPI::ServerShared::UserProperty::PointJudgeMpo, "PointJudgeMpo")                                       \
    X(TosswayWebAPI::ServerShared::UserProperty::DiamondJudgeMpo, "DiamondJudgeMpo")                                   \
    X(TosswayWebAPI::ServerShared::UserProperty::DecorationObjeMpo, "DecorationObjeMpo")                               \
    X(TosswayWebAPI::ServerShared::UserProperty::TimeTicketMpo, "TimeTicketMpo")                                       \
    X(TosswayWebAPI::ServerShared::UserProperty::VideoSkipTicketMpo, "VideoSkipTicketMpo")                             \
    X(TosswayWebAPI::ServerShared::General::GeneralListMpo, "GeneralListMpo")                                          \
    X(TosswayWebAPI::ServerShared::General::AdParameterMstMpo, "AdParameterMstMpo")                                    \
    X(TosswayWebAPI::ServerShared::General::UpdateParameterMstMpo, "UpdateParameterMstMpo")                            \
    X(TosswayWebAPI::ServerShared::General::ReviewParameterMstMpo, "ReviewParameterMstMpo")                            \
    X(TosswayWebAPI::ServerShared::MstData::MstListMpo, "MstListMpo")                                                  \
    X(TosswayWebAPI::ServerShared::StageObje::CupMstDataMpo, "CupMstDataMpo")                                          \
    X(TosswayWebAPI::ServerShared::Ball::BallMstDataMpo, "BallMstDataMpo")                                             \
    X(TosswayWebAPI::ServerShared::Skill::SkillMstDataMpo, "SkillMstDataMpo")                                          \
    X(TosswayWebAPI::ServerShared::Mission::MissionMstDataMpo, "MissionMstDataMpo")                                    \
    X(TosswayWebAPI::ServerShared::StageObje::StageObjeMstDataMpo, "StageObjeMstDataMpo")                              \
    X(TosswayWebAPI::ServerShared::StageObje::DecoObjeMstDataMpo, "DecoObjeMstDataMpo")                                \
    X(TosswayWebAPI::ServerShared::StageObje::ThrowPositionMstDataMpo, "ThrowPositionMstDataMpo")                      \
    X(TosswayWebAPI::ServerShared::Shop::TicketMstDataMpo, "TicketMstDataMpo")                                         \
    X(TosswayWebAPI::ServerShared::StageObje::CupMstListMpo, "CupMstListMpo")                                          \
    X(TosswayWebAPI::ServerShared::StageObje::StageObjeMstListMpo, "StageObjeMstListMpo")                              \
    X(TosswayWebAPI::ServerShared::StageObje::DecoObjeMstListMpo, "DecoObjeMstListMpo")                                \
    X(TosswayWebAPI::ServerShared::StageObje::ThrowPositionMstListMpo, "ThrowPositionMstListMpo")                      \
    X(TosswayWebAPI::ServerShared::Ball::BallMstListMpo, "BallMstListMpo")                                             \
    X(TosswayWebAPI::ServerShared::Skill::SkillMstListMpo, "SkillMstListMpo")                                          \
    X(TosswayWebAPI::ServerShared::Mission::MissionMstListMpo, "MissionMstListMpo")                                    \
    X(TosswayWebAPI::ServerShared::Shop::TicketListMpo, "TicketListMpo")                                               \
    X(TosswayWebAPI::ServerShared::StageObje::CupTblDataMpo, "CupTblDataMpo")                                          \
    X(TosswayWebAPI::ServerShared::StageObje::StageObjeTblDataMpo, "StageObjeTblDataMpo")                              \
    X(TosswayWebAPI::ServerShared::StageObje::DecoObjeTblDataMpo, "DecoObjeTblDataMpo")                                \
    X(TosswayWebAPI::ServerShared::StageObje::ThrowPositionTblDataMpo, "ThrowPositionTblDataMpo")                      \
    X(TosswayWebAPI::ServerShared::Ball::BallTblDataMpo, "BallTblDataMpo")                                             \
    X(TosswayWebAPI::ServerShared::Skill::SkillTblDataMpo, "SkillTblDataMpo")                                          \
    X(TosswayWebAPI::ServerShared::Mission::MissionTblDataMpo, "MissionTblDataMpo")                                    \
    X(TosswayWebAPI::ServerShared::StageObje::CupTblListMpo, "CupTblListMpo")                                          \
    X(TosswayWebAPI::ServerShared::StageObje::StageObjeTblListMpo, "StageObjeTblListMpo")                              \
    X(TosswayWebAPI::ServerShared::StageObje::DecoObjeTblListMpo, "DecoObjeTblListMpo")                                \
    X(TosswayWebAPI::ServerShared::StageObje::ThrowPositionTblListMpo, "ThrowPositionTblListMpo")                      \
    X(TosswayWebAPI::ServerShared::Ball::BallTblListMpo, "BallTblListMpo")                                             \
    X(TosswayWebAPI::ServerShared::Skill::SkillTblListMpo, "SkillTblListMpo")                                          \
    X(TosswayWebAPI::ServerShared::Mission::MissionTblListMpo, "MissionTblListMpo")                                    \
    X(TosswayWebAPI::ServerShared::History::HistorySendCheckMpo, "HistorySendCheckMpo")                                \
    X(TosswayWebAPI::ServerShared::History::TutorialHstMpo, "TutorialHstMpo")                                          \
    X(Lumo4::Ad::Mpo::AdInfoesMpo, "AdInfoesMpo")                                                                      \
    X(Lumo4::Ad::Mpo::AdInfoMpo, "AdInfoMpo")

// The 19 lists of a record that occurs as a list member.
#define TOSSWAY_RECORD_LIST_TYPES(X)                                                                                   \
    X(std::vector<std::optional<Lumo4::Ad::Mpo::AdInfoMpo>>, "List<AdInfoMpo>")                                        \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Ball::BallMstDataMpo>>, "List<BallMstDataMpo>")           \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Ball::BallTblDataMpo>>, "List<BallTblDataMpo>")           \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::General::AdParameterMstMpo>>, "List<AdParameterMstMpo>")  \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::General::ReviewParameterMstMpo>>,                         \
      "List<ReviewParameterMstMpo>")                                                                                   \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::General::UpdateParameterMstMpo>>,                         \
      "List<UpdateParameterMstMpo>")                                                                                   \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Mission::MissionMstDataMpo>>, "List<MissionMstDataMpo>")  \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Mission::MissionTblDataMpo>>, "List<MissionTblDataMpo>")  \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Shop::TicketMstDataMpo>>, "List<TicketMstDataMpo>")       \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Skill::SkillMstDataMpo>>, "List<SkillMstDataMpo>")        \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::Skill::SkillTblDataMpo>>, "List<SkillTblDataMpo>")        \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::CupMstDataMpo>>, "List<CupMstDataMpo>")        \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::CupTblDataMpo>>, "List<CupTblDataMpo>")        \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::DecoObjeMstDataMpo>>,                          \
      "List<DecoObjeMstDataMpo>")                                                                                      \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::DecoObjeTblDataMpo>>,                          \
      "List<DecoObjeTblDataMpo>")                                                                                      \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::StageObjeMstDataMpo>>,                         \
      "List<StageObjeMstDataMpo>")                                                                                     \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::StageObjeTblDataMpo>>,                         \
      "List<StageObjeTblDataMpo>")                                                                                     \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::ThrowPositionMstDataMpo>>,                     \
      "List<ThrowPositionMstDataMpo>")                                                                                 \
    X(std::vector<std::optional<TosswayWebAPI::ServerShared::StageObje::ThrowPositionTblDataMpo>>,                     \
      "List<ThrowPositionTblDataMpo>")

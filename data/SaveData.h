#pragma once
// Everything the game keeps on the device, as typed accessors over Engine::KeyValueStore::Instance().
// A key never written reads as its default; setters write through at once (the store flushes itself, and the
// owners of the pause, quit and settings flows call Flush()). Nothing here fails: a stored text that does not
// parse is reported on the log, the entry is skipped or read as its default, and other stored data is untouched.
//
// Stored formats (all separators are literal; no field is escaped, so texts must not contain them):
//   master copies      written in id order: for k = 1..rows, the first row with id k, if any, followed by the
//                      entry separator unless k == rows; rows with ids outside 1..rows are not stored.
//     cups             levelPointRate_levelUpUseRate_price_levelLimit_basePoint_autoPointTime_nameStr_room_name,
//                      entries ","; the id is the entry's position + 1
//     stage objects    three parallel ","-lists: cup ids, prices, names; the id is the position + 1
//     decorations      the same in the Decoration* keys
//     throw positions  Id_CupId_PositionId_EvaluationScore_UnlockLevel_PositionName, entries ","
//     missions         id~type~clearValue~subValue~reward~name~des, entries "|"
//     balls            ballId~name~throwPower~pointRate~price~paid~pointPrice ("0.000000E000"), entries "|"
//   owned lists
//     cups             cupId_level per owned cup in list order, entries ","
//     stage objects    k_flag for k = 1..rows of the stage-object table (flag 1 = owned), entries ","
//     decorations      the same over the decoration table
//     throw positions  Id_BestRate, each followed by ",", for the owned rows in throw-position table order
//     balls            ballId followed by ",", for the owned rows in ball table order
// Floats and doubles with no pattern are written in the general format ('.' decimal point).
#include "data/BallMst.h"
#include "data/CupMst.h"
#include "data/DecorationObjeMst.h"
#include "data/MissionMst.h"
#include "data/StageObjeMst.h"
#include "data/ThrowPositionMst.h"

#include <string>
#include <string_view>
#include <vector>

class SaveData {
public:
    static std::string GenerateId(); // "Lumo.User.GenerateId.Key": account id issued at registration; empty before
    static void SetGenerateId(std::string_view value);
    // "TransferPendingIdSave": the id this device chose for an account it is taking over, until it adopts it;
    // kept in the account-id file's pending twin too. Empty when no transfer is under way.
    static std::string TransferPendingId();
    static void SetTransferPendingId(std::string_view value);
    static int LanguageKey(); // "LanguageKeySave": chosen display language; -1 = never chosen
    static void SetLanguageKey(int value);
    static int ConfigBGM(); // "ConfigBGMSave": music on (1) or off (0)
    static void SetConfigBGM(int value);
    static int ConfigSE(); // "ConfigSESave": sound effects on (1) or off (0)
    static void SetConfigSE(int value);
    static int SetBallId(); // "SetBallIdSave": ball set for throwing
    static void SetSetBallId(int value);
    static std::string ApplicationCloseTime(); // "ApplicationCloseTimeSave": date-time text: when play last stopped
    static void SetApplicationCloseTime(std::string_view value);
    static int IsApplicationCloseSend(); // "IsApplicationCloseSendSave": 1 = that stop time has reached the server
    static void SetIsApplicationCloseSend(int value);
    static float AutoThrowBoostSecond(); // "AutoThrowBoostSecondSave": seconds of automatic-throw boost left
    static void SetAutoThrowBoostSecond(float value);
    static std::string
    UserGamePoint(); // "UserGamePointSave": game points as text, "0.00000000E000"; see LoadUserGamePoint
    static void SetUserGamePoint(std::string_view value);
    static int UserMemoryPoint(); // "UserMemoryPointSaveKey": memory points
    static void SetUserMemoryPoint(int value);
    static int LastPageIdSave(); // "LastMapIdSaveKey": last open tab of the stage selection
    static void SetLastPageIdSave(int value);
    static int LastStageIdSave(); // "LastStageIdSaveKey": stage being played
    static void SetLastStageIdSave(int value);
    static std::string MemoryPointReleaseObjeCupId(); // "MemoryPointReleaseObjeKey": stage-object copy: cup ids
    static void SetMemoryPointReleaseObjeCupId(std::string_view value);
    static std::string MemoryPointReleasePrice(); // "MemoryPointReleasePriceKey": stage-object copy: prices
    static void SetMemoryPointReleasePrice(std::string_view value);
    static std::string MemoryPointReleaseName(); // "MemoryPointReleaseNameKey": stage-object copy: names
    static void SetMemoryPointReleaseName(std::string_view value);
    static std::string DecorationObjeCupId(); // "DecorationObjeCupIdKey": decoration copy: cup ids
    static void SetDecorationObjeCupId(std::string_view value);
    static std::string DecorationObjePrice(); // "DecorationObjePriceKey": decoration copy: prices
    static void SetDecorationObjePrice(std::string_view value);
    static std::string DecorationObjeName(); // "DecorationObjeNameKey": decoration copy: names
    static void SetDecorationObjeName(std::string_view value);
    static std::string CupMstStringSave(); // "CupMstStringSaveKey": cup copy
    static void SetCupMstStringSave(std::string_view value);
    static std::string ThrowPositionMstStringSave(); // "ThrowPositionMstStringSaveKey": throw-position copy
    static void SetThrowPositionMstStringSave(std::string_view value);
    static std::string MissionMstStringSave(); // "MissionMstStringSaveKey": mission copy
    static void SetMissionMstStringSave(std::string_view value);
    static std::string BallMstStringSave(); // "BallMstStringSaveKey": ball copy
    static void SetBallMstStringSave(std::string_view value);
    static int MstLocalSaveFlag(); // "MstLocalSaveFlagKey": 1 once a complete master copy is stored
    static void SetMstLocalSaveFlag(int value);
    static int TutorialSendFailure(); // "TutorialSendFailureSave": 1 = a tutorial completion still has to be sent
    static void SetTutorialSendFailure(int value);
    static int MissionValue(); // "MissionValueSave": progress count of the current mission
    static void SetMissionValue(int value);
    static int IsObjePurChaseSale(); // "IsObjePurChaseSaleKey": decoration sale running
    static void SetIsObjePurChaseSale(int value);
    static std::string
    ObjePurChaseSaleStartTime(); // "ObjePurChaseSaleStartTimeKey": date-time text: the decoration sale began
    static void SetObjePurChaseSaleStartTime(std::string_view value);
    static int
    CommunicationErrorSave(); // "CommunicationErrorSaveKey": 1 = the last upload failed; the device lists are newer
    static void SetCommunicationErrorSave(int value);
    static std::string
    LastPointGetVideoTime(); // "LastPointGetVideoTimeSave": date-time text of the last point-reward video
    static void SetLastPointGetVideoTime(std::string_view value);
    static int LastPointGetVideoSendFiler(); // "LastPointGetVideoSendFilerSave": 1 = that time still has to be sent
    static void SetLastPointGetVideoSendFiler(int value);
    static int AdDiamondRequestFlag(); // "AdDiamondRequestFlagKey": 1 = a video diamond reward is not yet confirmed
    static void SetAdDiamondRequestFlag(int value);
    static int AppRateFlg(); // "AppRateFlgSave": 1 = the review prompt was answered for good
    static void SetAppRateFlg(int value);
    static int AppRateCount(); // "AppRateCountSave": starts counted toward the review prompt
    static void SetAppRateCount(int value);
    static int AppRateLaterFlg(); // "AppRateLaterFlgSave": 1 = ask again later
    static void SetAppRateLaterFlg(int value);

    static int GetTutorialCheck(int tutorialId); // "TutorialCheckSave<id>": per-tutorial step state
    static void SetTutorialCheck(int tutorialId, int value);

    // The game points as a number. A stored text that is not a finite number writes an error line, is kept under
    // "UserGamePointSave.bad" and reads as the default 1.
    static double LoadUserGamePoint();
    // Writes the points as "0.00000000E000". A non-finite value is refused with an error line, so the stored
    // points survive it.
    static void SaveUserGamePoint(double value);

    // Master copies. Each Save stores the given list; each Load replaces the matching MstData table.
    static void SaveCupMstLocal(const std::vector<CupMst>& cupMstList);
    static void LoadCupMstLocal();
    static void SaveStageObjeMst(const std::vector<StageObjeMst>& objeMstList);
    static void LoadMemoryPointObjeMst(); // the stage-object copy
    static void SaveDecorationObjeMst(const std::vector<DecorationObjeMst>& decoObjeMstList);
    static void LoadDecorationObjeMst(); // leaves the table as it is when no copy was stored
    static void SaveThrowPositionMstLocal(const std::vector<ThrowPositionMst>& throwPositionMstList);
    static void LoadThrowPositionMstLocal();
    static void SaveMissionMstLocal(const std::vector<MissionMst>& missionMstList);
    static void LoadMissionMstLocal();
    static void SaveBallMstLocal(const std::vector<BallMst>& ballMstList);
    static void LoadBallMstLocal();

    // Owned-item lists. Each Save reads the matching UserData list; each Load appends to it without clearing.
    static void SaveCupLevelList();
    static void LoadCupLevelListLocal();
    static void SaveStageObjeList(); // one flag per row of MstData::StageObjeMst
    static void LoadStageObjeListLocal();
    static void SaveDecorationObjeList(); // one flag per row of MstData::DecorationObjeMst
    static void LoadDecorationObjeListLocal(); // a stored copy replaces the list (starting decorations too)
    static void SaveThrowPositionList(); // in MstData::ThrowPositionMsts order
    static void LoadThrowPositionListLocal();
    static void SaveBallListLocal(); // in MstData::BallMsts order
    static void LoadBallListLocal();
    // "SkillDataListSave": skill_id_level followed by "," per entry; "MissionClearListSave": mission_id followed
    // by ",". Unlike the lists above, a stored copy replaces the list (a key never written leaves it as it is).
    static void SaveSkillDataList();
    static void LoadSkillDataListLocal();
    static void SaveMissionClearList();
    static void LoadMissionClearListLocal();

    static void ResetCupState();  // owned cups back to "1_1" (debug reset)
    static void ResetObjeState(); // no owned stage objects (debug reset)

    static void Flush(); // writes the store to disk now

    class PlayData {
    public:
        static std::string CupPlayDataSave(); // "CupPlayDataSaveKey": owned cups
        static void SetCupPlayDataSave(std::string_view value);
        static std::string StageObjePlayDataSave(); // "StageObjePlayDataSaveKey": owned stage objects
        static void SetStageObjePlayDataSave(std::string_view value);
        static std::string DecoObjePlayDataSave(); // "DecoObjePlayDataSaveKey": owned decorations
        static void SetDecoObjePlayDataSave(std::string_view value);
        static std::string throwPositionPlayDataSave(); // "throwPositionPlayDataSaveKey": unlocked throw positions
        static void SetThrowPositionPlayDataSave(std::string_view value);
        static std::string BallPlayDataSave(); // "BallPlayDataSaveKey": owned balls
        static void SetBallPlayDataSave(std::string_view value);
    };
};

class SaverSaveData {
public:
    static int AdInterstitialWaitSecond(); // "AdInterstitialWaitSecondSave": seconds between interstitial adverts
    static void SetAdInterstitialWaitSecond(int value);
};

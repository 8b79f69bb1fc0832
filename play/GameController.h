#pragma once
// The orchestrator of the Game scene. Adds the points of the play field to the wallet (state/Wallet.h),
// initialises every manager of the scene in a fixed order at scene start, drives
// them from one per-frame update in a fixed order, saves the points every 60 s of play and the whole play state
// on pause and quit.
//
// Hooks: Awake is the creation (instance and the stored counters), Start the twenty scene-start steps, Update
// the sixteen per-frame steps, OnApplicationPause / OnApplicationQuit the saves (only once IsStart is set).
// Every scene reference is an object of the Game scene (or null where it is optional).
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/MissionMst.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/routine/Task.h"

namespace Engine {
class Camera;
class GameObject;
} // namespace Engine

class AdInterstitial;
class AdRewardManager;
class BallThrow;
class CameraMove;
class MarketInduction;
class OperationCheck;
class RateDialog;
class StageManager;
class ThrowScreenModeManager;
class WorldEffectManager;

class GameProgress;

class GameController final : public Engine::Component {
public:
    // Process-wide; alive across scene changes. instance is cleared when its object is destroyed.
    static inline GameController* instance = nullptr;
    static inline int ChoiseCupId = 0;
    static inline bool IsStart = false;
    static inline bool IsDebug = false;
    static inline bool IsTimeCommunicationSuccess = false;

    static constexpr float PointSaveInterval = 60;  // game seconds between periodic point saves
    static constexpr double PointGetVideoSeconds = 3600; // the point-get video pays this many seconds of income
    static constexpr const char* UploadPointFormat = "0.00000000E000"; // the points' text in uploads
    static constexpr float ServerSaveInterval = 10;      // seconds of the game clock's upload gate between uploads

    float saveTime = 0;
    double videoGetPoint = 0;
    bool isTimeCommuicationCheck = false;

    // The three timed video offers (index = advert slot: 0 point-get video, 1 point boost, 2 air flow).
    // busy: a reward request of that offer is in flight, so a second tap grants nothing more. paid: the price
    // (a watched video) is in but its grant failed, so the next try asks the server for the grant alone.
    enum OfferSlot { PointGetOffer = 0, BoostOffer = 1, AirFlowOffer = 2 };
    bool offerBusy[3] = {false, false, false};
    bool offerPaid[3] = {false, false, false};
    // Idempotency keys of requests whose answer may have been lost, per slot: the grant (the point-get stamp, a
    // skill's video record or free-use stamp) and the ticket spending. A repeat sends the same key, so the server
    // applies the request once; the key is dropped once an answer came.
    std::string offerKey[3];
    std::string ticketKey[3];

    // Scene references.
    Engine::Handle<Engine::Camera> mainCamera;
    Engine::Handle<Engine::Camera> canvasCamera;
    Engine::Handle<OperationCheck> player;
    Engine::Handle<BallThrow> ballThrow;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<CameraMove> cameraMove;
    Engine::Handle<WorldEffectManager> worldEffectManager;
    Engine::Handle<ThrowScreenModeManager> throwScreenModeManager; // optional
    std::vector<Engine::GameObject*> skillVideoButtonList;
    Engine::Handle<Engine::GameObject> failureDialog;
    Engine::Handle<AdRewardManager> adRewardManager; // optional
    Engine::Handle<AdInterstitial> adInterstitial;   // optional in InterstitialShow
    Engine::Handle<MarketInduction> marketInduction; // optional
    Engine::Handle<Engine::GameObject> rateDialog;   // optional: the rating prompt's dialog object
    Engine::Handle<RateDialog> rateDialogManager;    // optional
    Engine::Handle<Engine::GameObject> debugParent;
    Engine::Handle<Engine::GameObject> debugUis;
    // The steps of the shops, missions, stage select, tutorial, idle earnings and skills, run at the loop's fixed
    // points; the component that implements them keeps the references to those managers.
    Engine::Handle<GameProgress> progress;

    double GetCupInPoint(double inCupValue, float cupPointRate, int CupLevel, float highScoreRate) const;
    // The same with an explicit ball point rate (the controller's form reads it from ballThrow).
    static double CupInPoint(double inCupValue, float cupPointRate, int CupLevel, double ballPointRate,
                             float highScoreRate);
    void SecondPointSet();
    void MissionValueAdd(MissionType missionType, int value);
    void MissionValueAdd(std::initializer_list<MissionType> missionTypes, int value);
    void TutorialSet(int tutorialId);
    void LeaveAloneSet(int objectCount, int payObjectCount);
    void TimeCommuicationCheck(bool check);
    void SetBallThrowScreen(int throwMode);
    void BallTapReleased();
    void ShowThrowScreenPanels();
    bool GetCameraMode() const;
    void ResetStageSelectDialog();
    void RedrawBestRateDialog();
    void ReviewCountUp();
    void UILocalizeReset();
    void GamePointSave();
    void DataSave();

    // Server uploads started by DataSave; each handles its own failures and never throws.
    Engine::Task<void> UserPlayDataSave();
    Engine::Task<void> GameOutSend();
    // The cup levels alone (a scene control).
    Engine::Task<void> ThrowPositionSave();

    // The timed video offers (GameControllerOffers.cpp). Every grant follows the server's answer; a refused,
    // failed or unanswered request opens failureDialog, grants nothing and leaves the offer open.
    void PointGetVidelDialogActive();
    void PointGetVideoShow();
    void PointGetVideoReward(bool useTicket);
    Engine::Task<void> UpdatePointGetTime();
    void AirFlowVidelDialogActive();
    void AirFlowVideoShow();
    Engine::Task<void> AirFlowResultCheck(bool useTicket, bool videoCheck, int skillSec);
    void AirFlowReward(int skillSec);
    void AutoThrowBoostVideoDialogActive();
    void AutoThrowBoostVideoShow();
    Engine::Task<void> AutoThrowBoostVideoResultCheck(bool useTicket, bool videoCheck, int skillSec);
    void BoostReward(int skillSec);
    // Spends useValue video-skip tickets on the server; success runs only on the server's success 1.
    Engine::Task<void> IsUseVideoTicket(std::function<void()> successAction, std::function<void()> failuerAction,
                                        int useType, int useValue);
    Engine::Task<void> SendUseVideoSkipTicket(int useTicketValue, int useType);
    // The history record of a watched video; true when the server recorded it.
    // key: the idempotency key of an attempt this one repeats; empty for a fresh one.
    Engine::Task<bool> VideoHistorySend(int typeId, std::string typeName, std::string getValue, std::string key = {});

    // Adverts bound to scene controls, and the sound around adverts.
    void InterstitialShow();
    void AdInterstitialShow();
    void AdRewardMemoryPoints();
    void AdRewardPoints();
    void VideoStartAction();
    void VideoCloseAction();
    static void SoundMuteSet();
    static void SoundMuteRelease();
    // The two texts of the upload.
    static std::string CupTblMpoStr();
    std::string ThrowPositionTblMpoStr() const;

    // Debug panel.
    void DebugActiveChange();
    void DebugOff();
    void DebugGamePointAdd();
    void DebugGamePointReset();
    void DebugCupStateReset();
    void DebugAllReset();
    void DebugLeaveAloneGet();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Counters back to a fresh process (tests).
    static void ResetCounters();

private:
    void SkillVideoShow(int slot);
    Engine::Task<void> SkillResultCheck(int slot, bool useTicket, bool videoCheck, int skillSec);
    void SkillEffect(int slot, int skillSec);
    void StartRewardedVideo(int slot, std::function<void()> reward);
    Engine::Task<void> AdRewardUpload(double addPoint, int addMemoryPoint);
};

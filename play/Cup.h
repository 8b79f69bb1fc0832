#pragma once
// One cup: the scoring target of a stage. Holds its master values, its throw positions, the automatic payout
// timer and gauge, the level-up, and the feedback of a cup-in. Every reference is to an object of the same
// scene, wired by the scene (scene fields) or by Initialize.
#include <string>
#include <vector>

#include "data/CupLevelMpo.h"
#include "data/CupMst.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Routine.h"
#include "play/ThrowPosition.h"

namespace Engine {
class Camera;
class Canvas;
class Collider;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace Engine

class CameraMove;
class GameController;
class InhaleSkill;
class PointGetEffect;
class StageManager;
class WorldEffectManager;

class Cup final : public Engine::Component {
public:
    // Set by Initialize.
    Engine::Handle<GameController> gameController;
    Engine::Handle<StageManager> stageManager;
    Engine::Handle<CameraMove> cameraMove;

    // Scene fields.
    int cupId = 1;
    Engine::Handle<Engine::Collider> collider; // the "CupIn" trigger; a hit is matched by this collider's object
    Engine::Handle<InhaleSkill> inhaleSkill;   // optional: a cup without one has no air flow
    Engine::Handle<WorldEffectManager> worldEffectManager;
    std::vector<Engine::Vector3> rotateAngle;    // camera Euler angles per throw position index
    std::vector<Engine::Vector3> cameraPosition; // camera position per throw position index
    int CameraPositionId = 0;                    // index into ThrowPositionList of the position in use

    CupMst cupMst;
    double defaultPoint = 0;
    float autoTimeCheck = 0;
    int autoTimeMax = 5;
    bool isAuto = false; // once started it never stops
    double getPointValue = 0;
    float highScoreRate = 1;
    Engine::Handle<Engine::Camera> canvasCamera;
    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::RectTransform> gaugeParent; // optional
    Engine::Vector3 gaugeOffset{0, 1.5f, 0};
    Engine::Handle<Engine::Image> timeImage;                // optional
    Engine::Prefab pointGetEffectOriginal;             // builds an object carrying a PointGetEffect
    std::vector<::PointGetEffect*> pointGetEffectList; // the pool only grows and lives as long as the scene
    Engine::Handle<Engine::GameObject> airFlowEffect;       // optional
    Engine::Handle<Engine::GameObject> boostEffect;         // optional
    std::vector<Engine::GameObject*> modelTrackingUis;
    Engine::Handle<Engine::GameObject> autoGetEf;  // optional; its Animator (if any) times the effect
    Engine::Handle<Engine::Text> autoGetPointText; // optional
    float PointRate = 1;
    float LevelUpUseRate = 1;
    int GetPrice = 0;
    std::string GetName;
    int LevelLimit = 0;
    double BasePoint = 0;
    bool isChoise = false;

    void Initialize(const CupMst& cupMst, GameController* gameController, StageManager* stageManager,
                    CameraMove* cameraMove, bool active);
    void Cupset(const CupMst& cupMst);
    void ChoiseSet();
    void SetAutoGetPoint(double defaultPoint);
    void CupInPointCheck();
    void GaugeSetActive(int stageId = 0); // the argument is not used
    void CupUpdate();
    void AutoPointGetUpdate(float deltaTime); // boosted frame time, from AutoPointGet
    void AutoGetPoint(double getValue);
    void GetPoint(double getValue, int boundCount);
    void PointGetEffect(double getValue, int boundCount);
    // Rates a cup-in at the current throw position; returns that position's best rate after it.
    float ThrowEvaluation(int boundNum, float time, Engine::Vector3 throwPos = {}, Engine::Vector3 throwForce = {},
                          int ballId = 0);
    void CupLevelUp();
    double LevelUpUserPoint(bool& isLimit) const; // -1 with isLimit at the limit or without a level record
    // The price of the level after 'level': 10 x levelUpUseRate^level, in single precision as the cups pay it.
    static double LevelUpCost(float levelUpUseRate, int level);
    int GetThisLevel() const;                     // -1 without a level record
    void InhaleSkillStart(int sec);
    void InhaleSkillEnd();
    void BoostSkillEffectActive(bool on);

    // The player's level record of this cup, looked up in UserData::CupLevelList on every call: purchases
    // replace that list wholesale, so a pointer kept from an earlier call would dangle. Null when none.
    CupLevelMpo* thisCup() const;

    bool GetActive() const { return getActive_; }
    void SetActive(bool active) { getActive_ = active; }
    int GetAutoTimeMax() const { return autoTimeMax; }
    int GetCupId() const { return cupId; }
    Engine::Collider* GetCollider() const { return collider.Get(); }
    std::vector<ThrowPosition>& ThrowPositionList() { return throwPositionList_; }
    const std::vector<ThrowPosition>& ThrowPositionList() const { return throwPositionList_; }
    bool HasThrowPositionList() const { return throwPositionListMade_; } // false until the first Initialize
    ThrowPosition* CurrentThrowPosition();                               // at CameraPositionId; null when out of range

private:
    float UnlockedRateProduct() const;
    void PlaceGauge();
    Engine::Routine AutoGetEffectRoutine();

    bool getActive_ = false;
    std::vector<ThrowPosition> throwPositionList_;
    bool throwPositionListMade_ = false;
    Engine::RoutineHandle payoutRoutine_;
};

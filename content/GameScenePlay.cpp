/*
 * Creates the play side of the Game scene in steps that pass their results along in
 * GameSceneParts. BuildCameraRig comes before BuildBallTemplate, which hangs the ball under its
 * ballModel. BuildRooms needs both the camera rig and BuildControllerObject done, because the cup
 * parts copy the canvas camera, the BallThrow and the effects manager, and each room is entered in
 * the stage manager's lists. The rooms arrive from BuildRoom as objects without play logic;
 * AddRoomPlay puts the components on them and fills their fields from the cup master row and the
 * layout.
 */
#include "content/GameScenePlay.h"

#include <algorithm>
#include <string>

#include "content/GameSceneLayout.h"
#include "content/GameSceneRooms.h"
#include "data/MstData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "play/AutoPointGet.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/DecorationObje.h"
#include "play/GameController.h"
#include "play/HighJumpPlate.h"
#include "play/InhaleSkill.h"
#include "play/OperationCheck.h"
#include "play/Stage.h"
#include "play/StageManager.h"
#include "play/StageObje.h"
#include "play/ThrowScreenModeManager.h"
#include "play/WindArea.h"
#include "play/WorldEffectManager.h"
#include "presentation/ProvisionalAdjustAspect.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/MissionManager.h"
#include "progression/StageObjePurchase.h"
#include "progression/StageSelectManager.h"
#include "progression/TutorialManager.h"

namespace Content {
namespace {

using namespace Engine;

// The ball kinds' looks: a colour per id, cycling past the table.
constexpr Color BallColors[] = {{0.98f, 0.97f, 0.94f}, {0.95f, 0.55f, 0.2f},  {0.35f, 0.65f, 0.95f},
                                {0.95f, 0.8f, 0.25f},  {0.55f, 0.85f, 0.45f}, {0.9f, 0.4f, 0.6f},
                                {0.6f, 0.45f, 0.85f},  {0.3f, 0.8f, 0.8f},    {0.85f, 0.3f, 0.3f},
                                {0.4f, 0.4f, 0.45f},   {1.0f, 0.85f, 0.6f},   {0.2f, 0.5f, 0.3f}};

// Colours repeat after 12 ids while the pattern goes by odd or even, with id 1 as a case of its
// own: id 13 has the colour of id 1 but with stripes. BuildBallTemplate also hands this function
// to Ball as a hook, so the look of a ball is decided in one place.
void ApplyBallLook(MeshRenderer& renderer, int ballId) {
    renderer.material.color = BallColor(ballId);
    renderer.material.pattern = ballId == 1 ? "" : (ballId % 2 ? "stripes" : "dots");
    renderer.material.patternScale = 30;
    renderer.material.smoothness = 0.7f;
}

// A translucent volume around a cup while its skill runs: the air flow's swirl, the boost's glow.
GameObject* CupAura(GameObject* cup, const std::string& name, Color color, const std::string& pattern,
                    Vector3 localPosition, Vector3 size, PrimitiveMesh mesh) {
    GameObject* o = GameObject::Create(name, cup);
    o->GetTransform().SetLocalPosition(localPosition);
    o->GetTransform().SetLocalScale(size);
    Material m;
    m.color = color;
    m.pattern = pattern;
    m.patternScale = 6;
    m.transparent = true;
    m.unlit = true;
    auto* r = o->AddComponent<MeshRenderer>(mesh, m);
    r->castShadows = false;
    // Hidden from the start; AddRoomPlay stores the returned object in the cup, so it can be
    // switched on when the skill runs.
    o->SetActive(false);
    return o;
}

// The play parts of one room: its stage with gimmicks, its cup with the skill volumes and camera poses, and the
// owners of its props.
void AddRoomPlay(GameSceneParts& s, const CupMst& mst, const RoomLayout& layout, const BuiltRoom& room) {
    // Each call pushes one stage and one cup, so index i of stageList and of cupList is the same
    // room. The cup gauges also go by cupList's order, so neither push may become conditional.
    auto* stage = room.root->AddComponent<Stage>();
    stage->stageId = mst.cupId;
    for (GameObject* plateObject : room.jumpPlates)
        stage->highJumpPlateList.push_back(plateObject->AddComponent<HighJumpPlate>());
    // Wind object i takes its values from layout entry i, so the layout must be the one the room
    // was built from, and BuildRoom must return one volume per entry in the same order.
    for (std::size_t i = 0; i < room.windAreas.size(); ++i) {
        auto* wind = room.windAreas[i]->AddComponent<WindArea>();
        const WindAreaEntry& w = layout.windAreas[i];
        wind->windVelocity = w.windVelocity;
        wind->windEffectTime = w.windEffectTime;
        wind->limitedWindEffect = w.limitedWindEffect;
        stage->windAreaList.push_back(wind);
    }
    s.stageManager->stageList.push_back(stage);

    auto* cup = room.cup->AddComponent<Cup>();
    cup->cupId = mst.cupId;
    cup->collider = room.cupTrigger->GetComponent<BoxCollider>();
    auto* inhale = room.inhaleArea->AddComponent<InhaleSkill>();
    inhale->ballThrow = s.ballThrow;
    // Floor thickness plus ball radius, 0.03 + 0.06 = 0.09, is the height of a ball's centre when
    // it rests on the cup's floor; lowered by 0.7, that puts the hole centre at y = -0.61.
    inhale->localHoleCenter = {0, GameCup.floorThickness + GameBall.radius - 0.7f, 0};
    cup->inhaleSkill = inhale;
    cup->worldEffectManager = s.effects;
    cup->canvasCamera = s.canvasCamera;
    cup->airFlowEffect = CupAura(room.cup, "AirFlowEffect", {0.75f, 0.92f, 1.0f, 0.22f}, "stripes", {0, 0.55f, 0},
                                 {1.2f, 1.1f, 1.2f}, PrimitiveMesh::Cylinder);
    // The ring sits just over the rim, at 0.24 + 0.02 = 0.26 above the cup's bottom centre.
    cup->boostEffect = CupAura(room.cup, "BoostEffect", {1.0f, 0.78f, 0.25f, 0.45f}, "", {0, GameCup.height + 0.02f, 0},
                               Vector3::One() * 0.62f, PrimitiveMesh::Torus);
    // One camera pose per throw position of the master; a master with more positions than the room has poses
    // reuses the room's poses in turn.
    int positions = 0;
    for (const ThrowPositionMst& tp : MstData::ThrowPositionMsts)
        if (tp.CupId == mst.cupId) ++positions;
    // A cup without any row in the master still gets one pose. With 3 room poses and 5 positions,
    // k picks poses 0, 1, 2, 0, 1. The remainder requires the room to have at least one pose.
    for (int k = 0; k < std::max<int>(positions, 1); ++k) {
        const ThrowPose& pose = room.worldPoses[static_cast<std::size_t>(k) % room.worldPoses.size()];
        // Parallel lists: entry k of both belongs to throw position k + 1, so they must be pushed
        // together.
        cup->cameraPosition.push_back(pose.position);
        cup->rotateAngle.push_back(pose.euler);
    }
    s.stageManager->cupList.push_back(cup);

    // The props come inactive from BuildRoom and stay so here. The manager's lists gather the
    // props of all rooms, so a prop is identified by its objeId, not by its index.
    for (const OwnedProp& p : room.stageObjes) {
        auto* obje = p.object->AddComponent<StageObje>();
        obje->objeId = p.objeId;
        s.stageManager->stageObjeList.push_back(obje);
    }
    for (const OwnedProp& p : room.decorations) {
        auto* deco = p.object->AddComponent<DecorationObje>();
        deco->objeId = p.objeId;
        s.stageManager->decorationObjeList.push_back(deco);
    }
}

} // namespace

// Ids count from 1. In C++ the remainder of a negative number is negative, so count is added and
// the remainder taken again to keep the index within 0 to 11: id 13 gives 0, the first colour, and
// id 0 gives (-1 + 12) % 12 = 11, the last.
Color BallColor(int ballId) {
    constexpr int count = static_cast<int>(sizeof(BallColors) / sizeof(BallColors[0]));
    return BallColors[((ballId - 1) % count + count) % count];
}

void BuildCameraRig(GameSceneParts& s) {
    s.cameraObject = GameObject::Create("Main Camera");
    s.cameraObject->SetTag("MainCamera");
    s.mainCamera = s.cameraObject->AddComponent<Camera>();
    s.cameraObject->AddComponent<ProvisionalAdjustAspect>(); // letterboxed on screens that are not 9:16
    s.mainCamera->fieldOfView = 60;
    // The held ball's centre is 0.5 ahead of the camera and its radius is 0.06, so its nearest
    // point is 0.44 ahead. A near plane beyond that would cut into the ball in the hand.
    s.mainCamera->nearClipPlane = 0.05f;
    s.mainCamera->farClipPlane = 100;
    s.mainCamera->clearFlags = CameraClearFlags::SolidColor;
    s.mainCamera->backgroundColor = Color(0.12f, 0.1f, 0.09f);
    s.canvasCamera = Camera::AddCanvasCamera(*s.cameraObject);
    // The launch point and the held ball ride on the view camera.
    s.throwPos = GameObject::Create("ThrowPos", s.cameraObject);
    // ThrowPos and BallModel share one offset so that the launch point and the held ball coincide;
    // moving only one would make the ball jump as it leaves the hand.
    s.throwPos->GetTransform().SetLocalPosition(LaunchPointLocal);
    s.ballModel = GameObject::Create("BallModel", s.cameraObject);
    s.ballModel->GetTransform().SetLocalPosition(LaunchPointLocal);
}

void BuildBallTemplate(GameSceneParts& s) {
    Ball::ApplyBallLook = &ApplyBallLook;
    // The template is also the ball in the hand: kinematic with its collider off until a copy is thrown.
    GameObject* ballObject = GameObject::Create("BallOriginal", s.ballModel);
    ballObject->SetTag("Ball");
    // The scale is the ball's diameter, 2 × 0.06 = 0.12, not its radius.
    ballObject->GetTransform().SetLocalScale(Vector3::One() * (2 * GameBall.radius));
    auto* ballBody = ballObject->AddComponent<Rigidbody>();
    ballBody->SetMass(GameBall.mass);
    ballBody->SetDrag(GameBall.drag);
    ballBody->SetAngularDrag(GameBall.angularDrag);
    // A fast ball can travel further than its own size in one physics step; the continuous mode
    // sweeps its path, so it does not skip through the cup's 0.03 walls.
    ballBody->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    ballBody->SetIsKinematic(true);
    auto* ballCollider = ballObject->AddComponent<SphereCollider>();
    ballCollider->SetMaterial(PhysicMaterial{GameBall.friction, GameBall.bounciness});
    ballCollider->SetEnabled(false);
    auto* ballRenderer = ballObject->AddComponent<MeshRenderer>(PrimitiveMesh::Sphere);
    ApplyBallLook(*ballRenderer, 1);
    s.ball = ballObject->AddComponent<Ball>();
    // Ball gets its parts as direct references. ballRenderer and ballModel are the same renderer
    // here.
    s.ball->ballRigid = ballBody;
    s.ball->ballCollider = ballCollider;
    s.ball->ballRenderer = ballRenderer;
    s.ball->ballModel = ballRenderer;
    // Runs from 0 at t = 0 to 1 at t = 1 and has already reached 0.75 at t = 0.5.
    s.ball->waitCurve = [](float t) { return 1 - (1 - t) * (1 - t); }; // rises fast, settles gently
    // Has no parent, so what is placed under it does not move with the camera as the held ball
    // does.
    s.ballPool = GameObject::Create("BallPool");
}

void BuildControllerObject(GameSceneParts& s) {
    // The controller and its managers share one object; the dialogs carry the dialog managers.
    s.controllerObject = GameObject::Create("GameController");
    // The controller reaches the managers through progress, so the steps component is made right
    // after it and linked at once. The other pointers are kept in the parts for later build steps
    // to wire up.
    s.controller = s.controllerObject->AddComponent<GameController>();
    s.steps = s.controllerObject->AddComponent<GameProgressSteps>();
    s.controller->progress = s.steps;
    s.player = s.controllerObject->AddComponent<OperationCheck>();
    s.ballThrow = s.controllerObject->AddComponent<BallThrow>();
    s.autoPoint = s.controllerObject->AddComponent<AutoPointGet>();
    s.stageManager = s.controllerObject->AddComponent<StageManager>();
    s.cameraMove = s.controllerObject->AddComponent<CameraMove>();
    s.throwScreen = s.controllerObject->AddComponent<ThrowScreenModeManager>();
    s.missionManager = s.controllerObject->AddComponent<MissionManager>();
    s.tutorialManager = s.controllerObject->AddComponent<TutorialManager>();
    s.cupLevelUp = s.controllerObject->AddComponent<CupLevelUpManager>();
    s.stageSelect = s.controllerObject->AddComponent<StageSelectManager>();
    s.coreShop = s.controllerObject->AddComponent<CoreItemShopManager>();
    s.diamondShop = s.controllerObject->AddComponent<DiamondItemShopManager>();
    s.stageObjePurchase = s.controllerObject->AddComponent<StageObjePurchase>();
    GameObject* effectsObject = GameObject::Create("WorldEffects");
    s.effects = effectsObject->AddComponent<WorldEffectManager>();
    s.effects->boundEfOriginal = WorldEffectManager::BoundEffectPrefab();
    s.effects->cupEffectOriginal = WorldEffectManager::CupInEffectPrefab();
}

void BuildRooms(GameSceneParts& s) {
    GameObject* stagesRoot = GameObject::Create("Stages");
    for (const CupMst& mst : MstData::CupMsts) {
        // A cup id past the layout table reuses a room's data but keeps its own cupId, so it still
        // gets its own place in the row: cup 3 stands at x = (3 - 1) × 12 = 24.
        const RoomLayout layout = GameRoomLayout(mst.cupId);
        AddRoomPlay(s, mst, layout, BuildRoom(layout, stagesRoot));
    }
}

} // namespace Content

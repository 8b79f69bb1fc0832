#include "content/GameScene.h"

#include "content/DiamondShopScreen.h"
#include "content/CoreItemShopScreen.h"
#include "content/GameSceneAds.h"
#include "content/GameSceneDialogs.h"
#include "content/GameSceneHud.h"
#include "content/GameSceneParts.h"
#include "content/GameScenePlay.h"
#include "content/LeaveAloneScreen.h"
#include "content/HeaderScreen.h"
#include "content/MissionScreen.h"
#include "content/PromptDialogs.h"
#include "content/SceneAnalytics.h"
#include "content/SettingScreen.h"
#include "content/SkillUseScreen.h"
#include "content/StageSelectScreen.h"
#include "content/TutorialScreen.h"
#include "content/UiKit.h"
#include "engine/core/Bind.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "play/AutoPointGet.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/OperationCheck.h"
#include "play/PointGetEffect.h"
#include "play/StageManager.h"
#include "play/ThrowScreenModeManager.h"
#include "play/WorldEffectManager.h"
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

// The floating amount of a cup-in: the points large, the bounce count under them. It rises and fades over
// one 1.2 s run, then hides itself for reuse.
Prefab PointGetEffectPrefab() {
    return [](GameObject* parent) {
        GameObject* o = GameObject::Create("PointGetEffect", parent);
        Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 160});
        o->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        auto* effect = o->AddComponent<PointGetEffect>();
        auto* animator = o->AddComponent<Animator>();
        animator->SetController(OneShot("PointGet", 1.2f));
        effect->effectAnimator = animator;
        effect->pointValueText = Label(o, "PointValueText", {0, 30}, {420, 90}, 64, "0");
        effect->pointValueText->color = Color(1.0f, 0.82f, 0.2f);
        GameObject* bounds = GameObject::Create("Bound", o);
        Rect(bounds, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -45}, {420, 60});
        Label(bounds, "BoundLabel", {-60, 0}, {200, 60}, 34, "game.point.bound", TextAnchor::MiddleRight,
              Palette::White);
        effect->boundCountText = Label(bounds, "BoundCountText", {90, 0}, {100, 60}, 40, "0", TextAnchor::MiddleLeft);
        effect->boundCountText->color = Palette::White;
        o->SetActive(false);
        return o;
    };
}

// The controller's references to the managers beside it and to the interface.
void WireController(GameSceneParts& s) {
    GameController* controller = s.controller;
    controller->mainCamera = s.mainCamera;
    controller->canvasCamera = s.canvasCamera;
    controller->player = s.player;
    controller->ballThrow = s.ballThrow;
    controller->stageManager = s.stageManager;
    controller->cameraMove = s.cameraMove;
    controller->worldEffectManager = s.effects;
    controller->throwScreenModeManager = s.throwScreen;
    controller->skillVideoButtonList = {s.airFlowButton->GetGameObject(), s.boostButton->GetGameObject()};
    GameProgressSteps* steps = s.steps;
    steps->tutorialManager = s.tutorialManager;
    steps->missionManager = s.missionManager;
    steps->coreItemShopManager = s.coreShop;
    steps->diamondItemShopManager = s.diamondShop;
    steps->stageSelectManager = s.stageSelect;
    steps->cupLevelUpManager = s.cupLevelUp;
    steps->stageObjePurchase = s.stageObjePurchase;
}

// The swipe, the throw, the ball and its pool, the automatic income.
void WireThrowing(GameSceneParts& s) {
    s.player->mainCamera = s.mainCamera;
    s.player->canvasCamera = s.canvasCamera;
    s.player->ballThrow = s.ballThrow;
    s.player->throwPosObje = s.throwPos;
    s.player->ballModel = s.ballModel;

    s.ballThrow->gameController = s.controller;
    s.ballThrow->ballAutoThrow = s.autoPoint;
    s.ballThrow->ballOriginal = s.ball;
    s.ballThrow->ballListParent = s.ballPool;
    s.ballThrow->mainCamera = s.mainCamera;
    s.autoPoint->stageManager = s.stageManager;
    s.ball->gameController = s.controller;
    s.ball->ballEffect = s.effects;
    s.ball->ballThrow = s.ballThrow;
    s.ball->stageManager = s.stageManager;

    s.stageManager->memoryPointText = s.memoryPointText;
    s.stageManager->bestRateText = s.bestRateText;
    s.stageManager->medalImage = s.medalImage;
}

// The camera's moves between throw positions, the look-around mode and the panels it slides away.
void WireCamera(GameSceneParts& s) {
    CameraMove* cameraMove = s.cameraMove;
    cameraMove->stageManager = s.stageManager;
    cameraMove->throwScreenModeManager = s.throwScreen;
    cameraMove->operationCheck = s.player;
    cameraMove->mainCamera = s.mainCamera;
    cameraMove->ballThrow = s.ballThrow;
    cameraMove->rightButton = s.nextPosition->GetGameObject();
    cameraMove->leftButton = s.prevPosition->GetGameObject();
    cameraMove->cameraSetButtonParent = s.cameraControls;
    Handle<CameraMove> camera(cameraMove);
    s.nextPosition->onClick.AddListener(Bind(camera, &CameraMove::CameraRotateRight));
    s.prevPosition->onClick.AddListener(Bind(camera, &CameraMove::CameraRotateLeft));
    s.cameraModeButton->onClick.AddListener(Bind(camera, &CameraMove::ChangeMode));
    s.cameraBack->onClick.AddListener(Bind(camera, &CameraMove::EndCameraMode));
    s.cameraReset->onClick.AddListener(Bind(camera, &CameraMove::ResetCameraPosition));

    s.throwScreen->footerUIParent = s.footer->GetComponent<RectTransform>();
    s.throwScreen->sideUIParent = s.side->GetComponent<RectTransform>();
    s.throwScreen->rightUIParent = s.right->GetComponent<RectTransform>();
    s.throwScreen->cameraMove = cameraMove;
}

// Each cup's gauge and floating amount.
void WireCups(GameSceneParts& s) {
    for (std::size_t i = 0; i < s.stageManager->cupList.size(); ++i) {
        Cup* cup = s.stageManager->cupList[i];
        const CupGauge& g = s.gauges[i];
        cup->canvas = s.canvas;
        cup->gaugeParent = g.parent;
        cup->timeImage = g.timeImage;
        cup->autoGetPointText = g.autoGetPointText;
        cup->autoGetEf = g.autoGetEf;
        cup->modelTrackingUis = {g.nameTag};
        cup->pointGetEffectOriginal = PointGetEffectPrefab();
        g.parent->GetGameObject()->SetActive(false); // the cup shows it once it pays automatically
    }
}

// The scene's outline: the play field, the interface around it, the dialogs over it, then the wiring. Object
// creation order is draw order (later siblings draw on top) and Update order, so a new screen is one call
// among the dialogs.
void BuildGameScene() {
    GameSceneParts s;
    BuildCameraRig(s);
    BuildBallTemplate(s);
    BuildControllerObject(s);
    BuildRooms(s);

    BuildCanvas(s);
    BuildHeader(s);
    BuildFooter(s);
    AddClickEvents(s.footer);
    BuildSidePanels(s);
    BuildCupGauges(s); // under the dialogs, so an open dialog covers the gauges

    BuildDialogs(s);
    BuildPointVideoDialog(s);
    BuildSettingScreen(s);
    BuildPromptDialogs(s);
    WireDialogButtons(s);
    BuildDebugPanel(s);
    AttachDialogManagers(s);
    BuildHeaderScreen(s);
    BuildMissionScreen(s);
    BuildStageSelectScreen(s);
    BuildBestRateScreen(s);
    BuildCoreItemShopScreen(s);
    BuildNewRoomDialog(s);

    WireController(s);
    WireThrowing(s);
    WireCamera(s);
    BuildGameSceneAds(s.controllerObject, s.controller, s.cameraMove);
    BuildDiamondShopScreen(s);
    BuildLeaveAloneScreen(s);
    BuildSkillUseScreens(s);
    WireCups(s);
    BuildTutorialScreen(s); // a tutorial page opens over any other dialog
    BuildCommunicationFailure(s); // last: a failed call waits for the player over everything
}

} // namespace

void RegisterGameScene() {
    SceneManager::RegisterScene("Game", [](Scene&) { BuildGameScene(); });
}

} // namespace Content

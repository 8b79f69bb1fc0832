#pragma once
// A small hand-built Game scene for the play-field tests and the frame benchmark: a main camera, one controller
// with every manager, `cupCount` cups in a row (each with a "CupIn" trigger and one Stage), the ball template and
// its pool, the launch point. No test framework here, so benchmarks can build the same scene.
#include <string>
#include <vector>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "net/Url.h"
#include "play/AutoPointGet.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/OperationCheck.h"
#include "play/Stage.h"
#include "play/StageManager.h"
#include "play/ThrowScreenModeManager.h"
#include "play/WorldEffectManager.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "progression/AirFlowManager.h"
#include "progression/BestRateDialog.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/LeaveAloneManager.h"
#include "progression/MissionManager.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"
#include "progression/StageObjePurchase.h"
#include "progression/StageSelectManager.h"
#include "progression/TutorialManager.h"
#include "progression/UtilityTabManager.h"
#include "tests/play/PlaySceneScreens.h"
#include "tests/support/GameProcessState.h"

namespace PlayTest {

struct PlayScene {
    GameController* controller = nullptr;
    GameProgressSteps* steps = nullptr; // the controller's progress, with the shops' and dialogs' references
    StageManager* stageManager = nullptr;
    BallThrow* ballThrow = nullptr;
    AutoPointGet* autoPointGet = nullptr;
    OperationCheck* player = nullptr;
    CameraMove* cameraMove = nullptr;
    CupLevelUpManager* cupLevelUp = nullptr;
    LeaveAloneManager* leaveAlone = nullptr;
    MissionManager* missionManager = nullptr;
    TutorialManager* tutorialManager = nullptr;
    Engine::Camera* mainCamera = nullptr;
    std::vector<Cup*> cups;
};

// No scene, no routine, the process-wide state as at process start and an empty device store.
inline void ResetWorld() {
    Engine::SceneManager::Shutdown();
    Engine::RoutineScheduler::Shutdown();
    Content::ResetProcessState();
    Engine::KeyValueStore::Instance().Close();
    Engine::KeyValueStore::Instance().DeleteAll();
}

// Builds the scene objects inside the active scene; the controller's Start runs at the first frame.
inline PlayScene BuildPlayScene(int cupCount) {
    PlayScene s;
    Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    s.mainCamera = cameraObject->AddComponent<Engine::Camera>();
    cameraObject->GetTransform().SetPosition({0, 1.5f, -4});

    Engine::GameObject* root = Engine::GameObject::Create("GameController");
    root->SetActive(false); // Awake and Start see the finished wiring
    s.controller = root->AddComponent<GameController>();
    s.steps = root->AddComponent<GameProgressSteps>();
    s.controller->progress = s.steps;
    s.controller->mainCamera = s.mainCamera;

    Engine::GameObject* managers = Engine::GameObject::Create("Managers", root);
    s.stageManager = managers->AddComponent<StageManager>();
    s.ballThrow = managers->AddComponent<BallThrow>();
    s.autoPointGet = managers->AddComponent<AutoPointGet>();
    s.player = managers->AddComponent<OperationCheck>();
    s.cameraMove = managers->AddComponent<CameraMove>();
    s.cupLevelUp = managers->AddComponent<CupLevelUpManager>();
    s.leaveAlone = managers->AddComponent<LeaveAloneManager>();
    auto* missions = s.missionManager = managers->AddComponent<MissionManager>();
    auto* tutorial = s.tutorialManager = managers->AddComponent<TutorialManager>();
    auto* effects = managers->AddComponent<WorldEffectManager>();

    s.controller->stageManager = s.stageManager;
    s.controller->ballThrow = s.ballThrow;
    s.controller->player = s.player;
    s.controller->cameraMove = s.cameraMove;
    s.steps->cupLevelUpManager = s.cupLevelUp;
    s.steps->leaveAloneManager = s.leaveAlone;
    s.steps->missionManager = missions;
    s.steps->tutorialManager = tutorial;
    s.controller->worldEffectManager = effects;
    // The shops, the stage select, the best rates and the skill dialogs, wired to stand-in screens (a test about
    // one of them wires its own in their place).
    s.steps->stageSelectManager = managers->AddComponent<StageSelectManager>();
    s.steps->bestRateDialog = managers->AddComponent<BestRateDialog>();
    s.steps->coreItemShopManager = managers->AddComponent<CoreItemShopManager>();
    s.steps->diamondItemShopManager = managers->AddComponent<DiamondItemShopManager>();
    s.steps->memoryPointItemShopTab = managers->AddComponent<UtilityTabManager>();
    s.steps->diamondItemShopTab = managers->AddComponent<UtilityTabManager>();
    Engine::GameObject* stageObjePage = Engine::GameObject::Create("StageObjePage", root);
    stageObjePage->SetActive(false);
    s.steps->stageObjePurchase = stageObjePage->AddComponent<StageObjePurchase>();
    Engine::GameObject* airFlowDialog = Engine::GameObject::Create("AirFlowDialog", root);
    airFlowDialog->SetActive(false);
    s.steps->airFlowGetVideoDialog = airFlowDialog->AddComponent<AirFlowManager>();
    Engine::GameObject* boostDialog = Engine::GameObject::Create("PointBoostDialog", root);
    boostDialog->SetActive(false);
    s.steps->pointBoostVidelDialog = boostDialog->AddComponent<PointBoostManger>();
    WireScreenStandIns(*s.controller, root);

    s.autoPointGet->stageManager = s.stageManager;
    s.ballThrow->gameController = s.controller;
    s.ballThrow->ballAutoThrow = s.autoPointGet;
    s.ballThrow->mainCamera = s.mainCamera;
    s.cameraMove->stageManager = s.stageManager;
    s.cameraMove->operationCheck = s.player;
    s.cameraMove->mainCamera = s.mainCamera;
    s.cameraMove->ballThrow = s.ballThrow;

    // Cups stand 10 m apart along x, each in its own stage; the trigger sits at the cup's mouth.
    for (int i = 0; i < cupCount; ++i) {
        Engine::GameObject* cupObject = Engine::GameObject::Create("Cup" + std::to_string(i + 1), root);
        cupObject->GetTransform().SetPosition({10.0f * static_cast<float>(i), 0, 3});
        Cup* cup = cupObject->AddComponent<Cup>();
        cup->cupId = i + 1;
        cup->worldEffectManager = effects;
        Engine::GameObject* mouth = Engine::GameObject::Create("CupIn", cupObject);
        mouth->SetTag("CupIn");
        mouth->GetTransform().SetLocalPosition({0, 0.3f, 0});
        auto* trigger = mouth->AddComponent<Engine::BoxCollider>();
        trigger->SetIsTrigger(true);
        cup->collider = trigger;
        for (int k = 0; k < 3; ++k) {
            cup->cameraPosition.push_back({10.0f * static_cast<float>(i), 1.5f, -4.0f - static_cast<float>(k)});
            cup->rotateAngle.push_back({10, 0, 0});
        }
        s.cups.push_back(cup);
        s.stageManager->cupList.push_back(cup);
        Engine::GameObject* stageObject = Engine::GameObject::Create("Stage" + std::to_string(i + 1), root);
        Stage* stage = stageObject->AddComponent<Stage>();
        stage->stageId = i + 1;
        s.stageManager->stageList.push_back(stage);
    }

    Engine::GameObject* launch = Engine::GameObject::Create("ThrowPos", cameraObject);
    launch->GetTransform().SetLocalPosition({0, -0.3f, 0.8f});
    s.player->throwPosObje = launch;
    s.player->mainCamera = s.mainCamera;
    s.player->ballThrow = s.ballThrow;

    Engine::GameObject* held = Engine::GameObject::Create("Ball", launch);
    held->SetTag("Ball");
    Ball* ball = held->AddComponent<Ball>();
    ball->ballRenderer = held->AddComponent<Engine::MeshRenderer>(Engine::PrimitiveMesh::Sphere);
    ball->ballRigid = held->AddComponent<Engine::Rigidbody>();
    ball->ballRigid->SetIsKinematic(true);
    auto* sphere = held->AddComponent<Engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetEnabled(false); // the ball in the hand touches nothing
    ball->ballCollider = sphere;
    ball->gameController = s.controller;
    ball->ballThrow = s.ballThrow;
    ball->stageManager = s.stageManager;
    ball->ballEffect = effects;
    s.ballThrow->ballOriginal = ball;
    s.ballThrow->ballListParent = Engine::GameObject::Create("BallPool", root);

    root->SetActive(true);
    return s;
}

// UserData for a player owning cups 1..ownedCups at the given level, each cup's first position unlocked at rate.
inline void OwnCups(int ownedCups, int level, float firstPositionRate = 0) {
    UserData::CupLevelList.clear();
    for (int id = 1; id <= ownedCups; ++id) UserData::CupLevelList.emplace_back(id, level);
    UserData::ThrowPositionDataList.clear();
    if (firstPositionRate <= 0) return;
    for (int id = 1; id <= ownedCups; ++id)
        for (const ThrowPositionMst& row : MstData::ThrowPositionMsts)
            if (row.CupId == id && row.PositionId == 1)
                UserData::ThrowPositionDataList.emplace_back(row.Id, firstPositionRate);
}

} // namespace PlayTest

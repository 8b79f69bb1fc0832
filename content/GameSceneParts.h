#pragma once
// The Game scene's objects as its build steps make them (GameScene.cpp runs the steps in order). A step reads
// what earlier steps made and fills its own fields; a screen of its own (content/XxxScreen.cpp) is one more step
// that builds under `dialogs` and wires its manager to `controller`. Pointers are owned by the scene.
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {
class Button;
class Camera;
class Canvas;
class Image;
class RectTransform;
class Text;
} // namespace Engine

class AutoPointGet;
class Ball;
class BallThrow;
class CameraMove;
class CoreItemShopManager;
class CupLevelUpManager;
class DiamondItemShopManager;
class GameController;
class GameProgressSteps;
class MissionManager;
class OperationCheck;
class PointGetVideoManager;
class StageManager;
class StageObjePurchase;
class StageSelectManager;
class ThrowScreenModeManager;
class TutorialManager;
class WorldEffectManager;

namespace Content {

// The interface that follows one cup on screen (see BuildCupGauges).
struct CupGauge {
    Engine::RectTransform* parent = nullptr;
    Engine::Image* timeImage = nullptr;
    Engine::Text* autoGetPointText = nullptr;
    Engine::GameObject* autoGetEf = nullptr;
    Engine::GameObject* nameTag = nullptr;
    Engine::GameObject* videoMarker = nullptr;
};

struct GameSceneParts {
    // Camera rig (BuildCameraRig) and the ball template (BuildBallTemplate).
    Engine::GameObject* cameraObject = nullptr; // "Main Camera"
    Engine::Camera* mainCamera = nullptr;
    Engine::Camera* canvasCamera = nullptr;
    Engine::GameObject* throwPos = nullptr;
    Engine::GameObject* ballModel = nullptr;
    Ball* ball = nullptr; // "Main Camera/BallModel/BallOriginal"
    Engine::GameObject* ballPool = nullptr;

    // The controller's object and the managers on it (BuildControllerObject).
    Engine::GameObject* controllerObject = nullptr;
    GameController* controller = nullptr;
    GameProgressSteps* steps = nullptr; // the controller's `progress`, with the managers' references
    OperationCheck* player = nullptr;
    BallThrow* ballThrow = nullptr;
    AutoPointGet* autoPoint = nullptr;
    StageManager* stageManager = nullptr;
    CameraMove* cameraMove = nullptr;
    ThrowScreenModeManager* throwScreen = nullptr;
    MissionManager* missionManager = nullptr;
    TutorialManager* tutorialManager = nullptr;
    CupLevelUpManager* cupLevelUp = nullptr;
    StageSelectManager* stageSelect = nullptr;
    CoreItemShopManager* coreShop = nullptr;
    DiamondItemShopManager* diamondShop = nullptr;
    StageObjePurchase* stageObjePurchase = nullptr;
    WorldEffectManager* effects = nullptr;

    // Interface (BuildCanvas, BuildHeader, BuildFooter, BuildSidePanels, BuildCupGauges).
    Engine::GameObject* canvasObject = nullptr; // "Canvas"
    Engine::Canvas* canvas = nullptr;
    Engine::GameObject* header = nullptr; // "Canvas/Header"
    Engine::Text* gamePointText = nullptr;
    Engine::Text* secondPointText = nullptr;
    Engine::Text* memoryPointText = nullptr;
    Engine::Text* diamondText = nullptr;
    Engine::Text* bestRateText = nullptr;
    Engine::Image* medalImage = nullptr;
    Engine::GameObject* footer = nullptr; // "Canvas/Footer"
    Engine::Button* shopButton = nullptr;
    Engine::Button* levelUpButton = nullptr;
    Engine::Button* stageButton = nullptr;
    Engine::Button* diamondButton = nullptr;
    Engine::Button* missionButton = nullptr;
    Engine::GameObject* side = nullptr; // "Canvas/Side": the skill buttons
    Engine::Button* airFlowButton = nullptr;
    Engine::Button* boostButton = nullptr;
    Engine::GameObject* right = nullptr; // "Canvas/Right": the throw-position arrows and the view mode
    Engine::Button* nextPosition = nullptr;
    Engine::Button* prevPosition = nullptr;
    Engine::Button* cameraModeButton = nullptr;
    Engine::GameObject* cameraControls = nullptr; // "Canvas/CameraSetButtonParent"
    Engine::Button* cameraBack = nullptr;
    Engine::Button* cameraReset = nullptr;
    std::vector<CupGauge> gauges; // one per stageManager->cupList entry, same order

    // Dialogs (BuildDialogs and the screens): every dialog is a child of "Canvas/Dialogs", named "<X>Dialog".
    Engine::GameObject* dialogs = nullptr;
    Engine::GameObject* shopDialog = nullptr;
    Engine::GameObject* stageDialog = nullptr;
    Engine::GameObject* diamondDialog = nullptr;
    Engine::GameObject* missionDialog = nullptr;
    Engine::GameObject* airFlowDialog = nullptr;
    Engine::GameObject* boostDialog = nullptr;
    Engine::GameObject* leaveAloneDialog = nullptr;
    Engine::GameObject* bestRateDialog = nullptr;
    Engine::GameObject* failureDialog = nullptr;
    Engine::GameObject* pointVideoDialog = nullptr;
    PointGetVideoManager* pointVideo = nullptr;

    // The debug panel (BuildDebugPanel).
    Engine::GameObject* debugParent = nullptr;
    Engine::GameObject* debugUis = nullptr;
};

} // namespace Content

#pragma once
// Places the view camera at the chosen cup's current throw position, switches between the unlocked positions
// of that cup, moves between owned cups, and in camera mode lets a drag look around within limits.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Button;
class Camera;
class GameObject;
} // namespace Engine

class AdInterstitial;
class BallThrow;
class Cup;
class OperationCheck;
class StageManager;
class ThrowScreenModeManager;

class CameraMove final : public Engine::Component {
public:
    enum class State { Idol = 0, Move = 1 };

    static inline bool CameraRotateFlag = false; // camera mode is on; process-wide

    Engine::Handle<StageManager> stageManager;
    Engine::Handle<ThrowScreenModeManager> throwScreenModeManager; // optional: slides panels without a controller
    Engine::Handle<OperationCheck> operationCheck;
    Engine::Handle<Engine::Camera> mainCamera;
    Engine::Handle<BallThrow> ballThrow;
    Engine::Handle<Engine::GameObject> rightButton;           // optional
    Engine::Handle<Engine::GameObject> leftButton;            // optional
    Engine::Handle<Engine::GameObject> cameraSetButtonParent; // optional
    Engine::Handle<AdInterstitial> adInterstitial;            // optional: without one a switch happens at once
    Engine::Vector3 dragStartPos{};
    Engine::Vector3 dragPrevPos{};
    Engine::Vector3 dragNowPos{};
    bool isDrag = false;
    float horizontalRange = 15;
    float verticalRange = 15;
    float horizontalRotateSpeed = 45;
    float verticalRotateSpeed = 45;
    static constexpr float sensitivity = 0.1f;
    Engine::Vector3 defaultRotate{};
    int currentPos = 0;
    std::vector<Cup*> cupList;
    float moveTimer = 0;
    State state = State::Idol;
    bool isCameraMove = false;

    void Initialize();
    void CameraMoveUpdate();
    void ButtonActiveSet();
    bool IsNextPositionUnlocked(int moveNum);
    void CameraRotateRight();
    void CameraRotateLeft();
    void StageMove(int cupId);
    void CameraMovePrev();
    void CameraMoveNext();
    void ChangeMode();
    void EndCameraMode();
    void ResetCameraPosition();
    void SetCameraModeUIActive(bool active);
    bool GetCameraMode() const { return CameraRotateFlag; }
    void OutputPosRot();

private:
    Cup* CurrentCup() const; // null when currentPos is outside cupList
    void PlaceAtCurrentPose();
    void SwitchPosition(int moveNum);
    void MoveCup(int step);
    bool SlidePanels(int flag); // through the controller; false when no panel manager takes it
};

/*
 * Seats the camera by reading the current cup's position and rotation lists at its
 * CameraPositionId. Every change of cup or position sets the index first, then places the camera,
 * refreshes the arrow buttons and redraws the best rate, since those steps read the new index.
 * cupList is a copy of the stage manager's list, taken again before each such change. Camera mode
 * runs beside this: ChangeMode toggles it, and CameraMoveUpdate turns drags into a limited
 * rotation around defaultRotate.
 */
#include "play/CameraMove.h"

#include <algorithm>

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/OperationCheck.h"
#include "play/StageManager.h"
#include "play/ThrowScreenModeManager.h"
#include "services/ads/AdInterstitial.h"

namespace {

// Null for an index outside the list, so callers can skip a pose that has no entry.
template <class T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// An offset between two Euler readings, in (-180, 180]. Readings come back in 0..360, so a centre at 350 and a
// reading of 5 are 15 degrees apart, not -345.
float Signed(float angle) {
    while (angle > 180) angle -= 360;
    while (angle <= -180) angle += 360;
    return angle;
}

// Meant for steps of one. With 3 entries, 2 + 1 becomes 0 and 0 - 1 becomes 2; a larger overshoot
// also lands on the first or last entry.
int Wrap(int index, int count) {
    if (index >= count) return 0;
    if (index < 0) return count - 1;
    return index;
}

} // namespace

Cup* CameraMove::CurrentCup() const {
    return currentPos >= 0 && currentPos < static_cast<int>(cupList.size())
               ? cupList[static_cast<std::size_t>(currentPos)]
               : nullptr;
}

// Position and rotation are looked up separately: if one list is too short, that part of the
// camera pose stays as it was.
void CameraMove::PlaceAtCurrentPose() {
    Cup* cup = CurrentCup();
    if (!cup) return;
    Engine::Transform& t = mainCamera->GetTransform();
    if (const Engine::Vector3* p = At(cup->cameraPosition, cup->CameraPositionId)) t.SetPosition(*p);
    if (const Engine::Vector3* r = At(cup->rotateAngle, cup->CameraPositionId)) t.SetEulerAngles(*r);
}

void CameraMove::Initialize() {
    // The flag outlives the scene; a scene left in camera mode must not start the next one in it, with no
    // controls shown to leave it.
    CameraRotateFlag = false;
    isCameraMove = false;
    // The position buttons, the camera-mode controls, the interstitial and the panel manager are optional.
    if (!ENGINE_REQUIRE_FIELDS(stageManager, operationCheck, mainCamera, ballThrow)) return;
    cupList = stageManager->cupList;
    // The saved stage id counts from 1 and the list from 0, so id 3 selects index 2. A saved 0 is
    // raised to the first cup.
    currentPos = std::max(0, SaveData::LastStageIdSave() - 1);
    PlaceAtCurrentPose();
    ButtonActiveSet();
    if (Cup* cup = CurrentCup(); cup) stageManager->BestRateTextDraw(cup->cupId, cup->CameraPositionId + 1);
}

void CameraMove::ButtonActiveSet() {
    if (rightButton) rightButton->SetActive(IsNextPositionUnlocked(1));
    if (leftButton) leftButton->SetActive(IsNextPositionUnlocked(-1));
}

// Looks at the direct neighbour only and does not skip over a locked one. With three positions of
// which 0 and 2 are unlocked, standing at 0, a step right meets locked 1 and gives false, while a
// step left wraps to 2 and gives true.
bool CameraMove::IsNextPositionUnlocked(int moveNum) {
    Cup* cup = CurrentCup();
    if (!cup) return false;
    const auto& positions = cup->ThrowPositionList();
    const int count = static_cast<int>(positions.size());
    int unlocked = 0;
    for (const ThrowPosition& p : positions) unlocked += p.Unlocked() == 1 ? 1 : 0;
    if (unlocked < 2 || count < 2) return false;
    const int target = Wrap(cup->CameraPositionId + moveNum, count);
    return positions[static_cast<std::size_t>(target)].Unlocked() == 1;
}

void CameraMove::SwitchPosition(int moveNum) {
    // The action may run well after the button press, so the list is fetched and the lock tested
    // again here.
    cupList = stageManager->cupList;
    if (!IsNextPositionUnlocked(moveNum)) return;
    Cup* cup = CurrentCup();
    const int count = static_cast<int>(cup->ThrowPositionList().size());
    cup->CameraPositionId = Wrap(cup->CameraPositionId + moveNum, count);
    PlaceAtCurrentPose();
    ButtonActiveSet();
    // The text call takes the position number counted from 1.
    stageManager->BestRateTextDraw(cup->cupId, cup->CameraPositionId + 1);
}

void CameraMove::CameraRotateRight() {
    // The ad object decides when the action runs, so it is bound to a handle instead of a bare
    // this.
    Engine::Handle<CameraMove> self(this);
    auto action = Engine::Bind(self, &CameraMove::SwitchPosition, 1);
    if (adInterstitial)
        adInterstitial->ShowInterstitial(action, nullptr);
    else
        action();
}

void CameraMove::CameraRotateLeft() {
    Engine::Handle<CameraMove> self(this);
    auto action = Engine::Bind(self, &CameraMove::SwitchPosition, -1);
    if (adInterstitial)
        adInterstitial->ShowInterstitial(action, nullptr);
    else
        action();
}

// The argument is ignored: the target comes from the save, which must already hold the new stage
// id. A saved 0 gives index -1, so CurrentCup is null, the camera stays put and both arrows go
// off.
void CameraMove::StageMove(int) {
    cupList = stageManager->cupList;
    currentPos = SaveData::LastStageIdSave() - 1;
    PlaceAtCurrentPose();
    ButtonActiveSet();
    if (Cup* cup = CurrentCup(); cup) stageManager->BestRateTextDraw(cup->cupId, cup->CameraPositionId + 1);
}

void CameraMove::MoveCup(int step) {
    cupList = stageManager->cupList;
    Cup* from = CurrentCup();
    if (!from) return;
    // The cup being left goes back to its first position, so a later return starts there.
    from->CameraPositionId = 0;

    // The nearest owned cup in the given direction, wrapping; the current cup when no other is owned.
    const int count = static_cast<int>(cupList.size());
    const int start = currentPos;
    bool found = false;
    // With four cups of which 0 and 2 are owned, a step forward from 0 passes 1 and stops at 2.
    // Trying count times reaches every other cup and ends on the starting one, so the loop cannot
    // run on.
    for (int tries = 0; tries < count && !found; ++tries) {
        currentPos = Wrap(currentPos + step, count);
        const Cup* c = CurrentCup();
        found = c && c->GetActive();
    }
    if (!found) currentPos = start;

    moveTimer = 0;
    // Swipes are refused from here until CameraMoveUpdate sees the move as finished.
    ballThrow->IsThrow = false;
    state = State::Move;

    // The camera lands on the same pose as a start or a stage change would give it: the poses are world
    // positions and rotations, so the new cup's entry is taken as it stands.
    PlaceAtCurrentPose();
    ButtonActiveSet();
    if (Cup* cup = CurrentCup(); cup) stageManager->BestRateTextDraw(cup->cupId, cup->CameraPositionId + 1);
}

void CameraMove::CameraMovePrev() { MoveCup(-1); }
void CameraMove::CameraMoveNext() { MoveCup(1); }

void CameraMove::ChangeMode() {
    if (CameraRotateFlag) {
        EndCameraMode();
        return;
    }
    CameraRotateFlag = true;
    // The controls appear once the panels are out of the way; with no panel manager there is nothing to wait for.
    isCameraMove = true;
    if (!SlidePanels(1)) {
        isCameraMove = false;
        SetCameraModeUIActive(true);
    }
    operationCheck->IsOperationChange(false);
}

void CameraMove::EndCameraMode() {
    CameraRotateFlag = false;
    // Leaving before the panels finished sliding out must not leave the controls due at the next throw press.
    isCameraMove = false;
    isDrag = false;
    SlidePanels(0);
    operationCheck->IsOperationChange(true);
    SetCameraModeUIActive(false);
}

// A live controller takes precedence, and the answer then depends on its own panel manager; the
// field of this class serves only when there is no controller.
bool CameraMove::SlidePanels(int flag) {
    if (GameController* controller = GameController::instance) {
        controller->SetBallThrowScreen(flag);
        return controller->throwScreenModeManager != nullptr;
    }
    if (!throwScreenModeManager) return false;
    throwScreenModeManager->SetUp(flag);
    return true;
}

void CameraMove::ResetCameraPosition() { mainCamera->GetTransform().SetLocalEulerAngles(defaultRotate); }

void CameraMove::SetCameraModeUIActive(bool active) {
    if (cameraSetButtonParent) cameraSetButtonParent->SetActive(active);
}

void CameraMove::OutputPosRot() {
    const Engine::Transform& t = mainCamera->GetTransform();
    const Engine::Vector3 r = t.GetEulerAngles();
    const Engine::Vector3 p = t.GetPosition();
    Engine::Log::Debug(
        Engine::Format::String("rotate  : ({0}, {1}, {2})\nposition : ({3}, {4}, {5})", r.x, r.y, r.z, p.x, p.y, p.z));
}

void CameraMove::CameraMoveUpdate() {
    const float dt = Engine::Time::DeltaTime();
    // Gives throwing back on the second update after MoveCup: the first finds moveTimer at 0 and
    // stores dt, the next finds it above zero. While dt is 0, throwing stays off.
    if (state == State::Move) {
        if (moveTimer > 0) {
            ballThrow->IsThrow = true;
            state = State::Idol;
        } else {
            moveTimer = dt;
        }
    }
    if (!CameraRotateFlag) return;
    if (Engine::Input::GetMouseButtonDown(0)) {
        isDrag = true;
        const Engine::Vector3 m = Engine::Input::mousePosition();
        dragStartPos = m;
        dragNowPos = Engine::Vector3::Zero();
        cupList = stageManager->cupList;
        // The centre comes from the cup's data, not from the present view, so repeated drags
        // cannot push the limits further round.
        if (Cup* cup = CurrentCup())
            if (const Engine::Vector3* r = At(cup->rotateAngle, cup->CameraPositionId)) defaultRotate = *r;
    }
    if (Engine::Input::GetMouseButtonUp(0)) isDrag = false;
    // With a finger on the UI the view holds still, but the drag is not ended.
    if (Engine::Input::touchCount() > 0 && Engine::EventSystem::current().IsPointerOverGameObject()) return;
    // Also ends a drag whose release was not seen as a button-up event.
    if (!isDrag || !Engine::Input::GetMouseButton(0)) {
        isDrag = false;
        return;
    }
    dragPrevPos = dragNowPos;
    dragNowPos = Engine::Input::mousePosition();
    Engine::Transform& cam = mainCamera->GetTransform();
    const Engine::Vector3 local = cam.GetLocalEulerAngles();
    // Offsets from the centre are what the range clamps below need; raw readings jump between 360
    // and 0.
    const float pitch = Signed(local.x - defaultRotate.x);
    const float yaw = Signed(local.y - defaultRotate.y);
    // Dragging right lowers the yaw, and the turn is capped by speed. At dt 0.02 the cap is 45 *
    // 0.02 = 0.9 degrees, so a 20 pixel move, worth -2 degrees, turns only -0.9.
    const float h = Engine::Mathf::Clamp((dragNowPos.x - dragPrevPos.x) * -sensitivity, -horizontalRotateSpeed * dt,
                                         horizontalRotateSpeed * dt);
    const float v = Engine::Mathf::Clamp((dragNowPos.y - dragPrevPos.y) * sensitivity, -verticalRotateSpeed * dt,
                                         verticalRotateSpeed * dt);
    // horizontalRange limits the turn about the horizontal axis, which is looking up and down;
    // verticalRange limits the turn about the vertical axis. At an offset of 14.5, a step of 0.9
    // stops at 15.
    const float newPitch = Engine::Mathf::Clamp(pitch + v, -horizontalRange, horizontalRange);
    const float newYaw = Engine::Mathf::Clamp(yaw + h, -verticalRange, verticalRange);
    cam.SetLocalEulerAngles({defaultRotate.x + newPitch, defaultRotate.y + newYaw, 0});
}

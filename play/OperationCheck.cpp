#include "play/OperationCheck.h"

#include "engine/core/RequiredFields.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "play/Ball.h"
#include "play/BallThrow.h"

void OperationCheck::Initialize() {
    // canvasCamera (without it the screen height spans 10 units) and ballModel are optional.
    if (!ENGINE_REQUIRE_FIELDS(mainCamera, ballThrow, throwPosObje)) return;
    throwWaitTime = throwWaitMax;
    ballDefaultLocalPos = throwPosObje->GetTransform().GetLocalPosition();
}

float OperationCheck::SwipePower(float dy, float yMax, float time) {
    if (time > 0.2f) time = 0.2f;
    if (time == 0.0f) return 1.2f;
    float q = std::fabs(dy / yMax) / Engine::Mathf::Clamp(time / 0.2f, 0.01f, 1.0f);
    q = Engine::Mathf::Clamp(q, 1.0f, 2.0f);
    return (q - 1.0f) * 0.4f + 0.8f;
}

Engine::Vector3 OperationCheck::PointerInterfacePosition() const {
    const Engine::Vector3 mouse = Engine::Input::mousePosition();
    if (canvasCamera) return canvasCamera->ScreenToWorldPoint({mouse.x, mouse.y, 10.0f});
    // Without an interface camera: the screen height spans 10 units, y up.
    const float h = static_cast<float>(Engine::Application::Instance().ScreenHeight());
    const float scale = h > 0 ? 10.0f / h : 1.0f;
    return {mouse.x * scale, -mouse.y * scale, 0};
}

Engine::Vector2 OperationCheck::PointerScreenPosition() const {
    const Engine::Vector3 mouse = Engine::Input::mousePosition();
    return {mouse.x, mouse.y};
}

bool OperationCheck::TravelledFarEnough() const {
    const float h = static_cast<float>(Engine::Application::Instance().ScreenHeight());
    const Engine::Vector2 d = PointerScreenPosition() - swipeStartScreenPos;
    return std::sqrt(d.x * d.x + d.y * d.y) >= SwipeMinTravel * (h > 0 ? h : 1920.0f);
}

void OperationCheck::IsOperationChange(bool isOperation) {
    IsOperation = isOperation;
    if (!isOperation) {
        isThrow = false;
        tapMoveCheck = false;
        swipeRecognised = false;
    }
    if (ballModel) {
        ballModel->SetActive(isOperation);
        ballModel->GetTransform().SetLocalPosition(ballDefaultLocalPos);
    }
}

void OperationCheck::PlayerUpdate() {
    // Camera mode owns the pointer: no drag starts and no release throws while input is off.
    if (!IsOperation) return;
    PlayerTapCheck();

    if (isThrow) {
        isThrow = false;
        const Engine::Vector3 d = tapUpPos - tapDownPos;
        const float dy = Engine::Mathf::Clamp(d.y, -yMaxMove, yMaxMove);
        const float xMove = Engine::Mathf::Clamp(d.x / xMaxMove, -0.5f, 0.5f);
        if (swipeTime > 0.2f) swipeTime = 0.2f;
        const float power = SwipePower(dy, yMaxMove, swipeTime);
        if (swipeTime != 0.0f) {
            const float q1 = (power - 0.8f) / 0.4f;
            Engine::Log::Debug(Engine::Format::String("{0} : {1} : {2} : {3}", d.y, q1, swipeTime, q1 * 0.4f));
        }
        ballThrow->ThrowForceCheck(dy / yMaxMove, xMove, throwPos, power);
        throwWaitTime = 0;
    }
    if (throwWaitTime < throwWaitMax) {
        throwWaitTime += Engine::Time::DeltaTime();
        ballThrow->ballOriginal->BallWaitSet(Engine::Mathf::Clamp01(throwWaitTime / throwWaitMax));
    }
}

void OperationCheck::Release() {
    tapMoveCheck = false;
    if (ballModel) ballModel->GetTransform().SetLocalPosition(ballDefaultLocalPos);
    const bool swipe = TravelledFarEnough();
    swipeRecognised = false;
    if (!swipe) {
        // A tap: it throws nothing. Panels that a swipe or an earlier throw sent away come back now rather than
        // after their lag, so the buttons the player reaches for are there.
        if (!ballThrow->GetCameraMode()) ballThrow->ShowThrowScreenPanels();
        return;
    }
    tapUpPos = PointerInterfacePosition();
    isThrow = true;
    throwPos = throwPosObje->GetTransform().GetPosition();
    if (!ballThrow->GetCameraMode()) ballThrow->BallTapReleased();
}

void OperationCheck::PlayerTapCheck() {
    const float dt = Engine::Time::DeltaTime();
    if (tapMoveCheck) {
        swipeTime += dt;
        if (Engine::Input::GetMouseButtonUp(0)) {
            Release();
        } else {
            const Engine::Vector3 p = PointerInterfacePosition();
            if (Engine::Vector3::Distance(tapCheckPos, p) <= tapDownResetDistance) {
                tapDownResetTimeCheck += dt;
                if (tapDownResetTimeCheck >= tapDownResetTimeMax) {
                    tapDownPos = p;
                    swipeStartScreenPos = PointerScreenPosition();
                    tapDownResetTimeCheck = 0;
                    swipeTime = 0;
                    Engine::Log::Debug("場所リセット");
                }
            } else {
                tapDownResetTimeCheck = 0;
            }
            tapCheckPos = p;
            if (!swipeRecognised && TravelledFarEnough()) {
                swipeRecognised = true;
                ballThrow->SetBallThrowScreen(1); // the panels slide away
            }
        }
    }

    // A press on an interface element starts no drag (a release over one still throws, above); a tap that goes
    // down and up within one frame is a press too, so a quick tap on a button never throws a ball.
    const bool pressing = Engine::Input::touchCount() > 0 || Engine::Input::GetMouseButtonDown(0);
    if (pressing && Engine::EventSystem::current().IsPointerOverGameObject()) return;

    // A press during the reload throws nothing later either; the panels it reaches for come back now.
    if (Engine::Input::GetMouseButtonDown(0) && throwWaitTime < throwWaitMax && !tapMoveCheck &&
        !ballThrow->GetCameraMode())
        ballThrow->ShowThrowScreenPanels();

    if (Engine::Input::GetMouseButtonDown(0) && throwWaitTime >= throwWaitMax && !tapMoveCheck) {
        tapDownPos = tapCheckPos = PointerInterfacePosition();
        swipeStartScreenPos = PointerScreenPosition();
        swipeRecognised = false;
        tapMoveCheck = true;
        tapDownResetTimeCheck = 0;
        swipeTime = 0;
        // A press and its release in the same frame: the release is not seen again, so it ends the drag now.
        if (Engine::Input::GetMouseButtonUp(0) && !Engine::Input::GetMouseButton(0)) Release();
    }

    if (tapMoveCheck && ballModel) {
        const Engine::Vector3 mouse = Engine::Input::mousePosition();
        ballModel->GetTransform().SetPosition(mainCamera->ScreenToWorldPoint({mouse.x, mouse.y, 1.7f}));
    }
}

/*
 * Runs the panel slides as a small state machine that is advanced by frame time. Initialize works
 * out the shown and hidden poses, SetUp picks a direction and starts throwModeTimer, and
 * ThrowScreenModeUpdate moves the panels and finishes the slide. timeLagTimer counts separately,
 * only while the state is close, and brings the panels back.
 */
#include "play/ThrowScreenModeManager.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/RectTransform.h"
#include "play/CameraMove.h"

namespace {

Engine::Vector3 Pos(const Engine::RectTransform* r) {
    return r ? Engine::Vector3(r->anchoredPosition.x, r->anchoredPosition.y, 0) : Engine::Vector3{};
}

void Put(Engine::RectTransform* r, Engine::Vector3 p) {
    if (r) r->anchoredPosition = {p.x, p.y};
}

void Show(Engine::RectTransform* r, bool on) {
    if (r) r->GetGameObject()->SetActive(on);
}

} // namespace

void ThrowScreenModeManager::Initialize() {
    // rightUIParent is optional; the helpers above pass over it when it is missing.
    if (!ENGINE_REQUIRE_FIELDS(footerUIParent, sideUIParent, cameraMove)) return;
    state = State::none;
    // The present positions become the shown poses, so this has to run while the panels are at
    // rest in place.
    footerDefaultPos = Pos(footerUIParent.Get());
    const float footerHeight = footerUIParent->GetSize().y;
    footerDisappearPos = {footerDefaultPos.x, footerDefaultPos.y - 2 * footerHeight, 0};
    sideDefaultPos = Pos(sideUIParent.Get());
    sideDisappearPos = {sideDefaultPos.x - 120, sideDefaultPos.y, 0};
    moveButtoDefaultPos = Pos(rightUIParent.Get());
    moveButtonDisappearPos = {moveButtoDefaultPos.x + 120, moveButtoDefaultPos.y, 0};
}

void ThrowScreenModeManager::SetUp(int flag) {
    // A slide that turns round mid-way carries on from where the panels are, instead of jumping to the far end.
    const bool turning = throwModeTimer >= 0 && state == (flag == 1 ? State::open : State::close);
    // At 0.1 s into closing, opening resumes at 0.2 s: a third of the way out is two thirds of the
    // way in. The clamp covers a timer already past 0.3.
    const float resumeAt = turning ? std::max(0.0f, ThrowModeUITime - throwModeTimer) : 0;
    if (flag == 1) {
        state = State::close;
        // A repeated hide during a closing slide leaves its timer alone.
        if (throwModeTimer < 0 || turning) throwModeTimer = resumeAt;
        timeLagTimer = -1;
    } else {
        state = State::open;
        throwModeTimer = resumeAt;
        timeLagTimer = 0;
        // A finished closing slide deactivated the panels, so they must be active again before
        // they move.
        Show(footerUIParent.Get(), true);
        Show(sideUIParent.Get(), true);
        Show(rightUIParent.Get(), true);
    }
}

void ThrowScreenModeManager::ShowNow() {
    // SetUp(0) on panels already shown would replay the slide from the hidden pose.
    if (state == State::close) SetUp(0);
}

void ThrowScreenModeManager::Place(float t) {
    const bool opening = state == State::open;
    auto lerp = [&](Engine::Vector3 shown, Engine::Vector3 hidden) {
        return opening ? Engine::Vector3::Lerp(hidden, shown, t) : Engine::Vector3::Lerp(shown, hidden, t);
    };
    Put(footerUIParent.Get(), lerp(footerDefaultPos, footerDisappearPos));
    Put(sideUIParent.Get(), lerp(sideDefaultPos, sideDisappearPos));
    Put(rightUIParent.Get(), lerp(moveButtoDefaultPos, moveButtonDisappearPos));
}

void ThrowScreenModeManager::ThrowScreenModeUpdate() {
    if (state == State::none) return;
    if (throwModeTimer >= ThrowModeUITime) {
        // The timer can overshoot on the last frame, so the end pose is set exactly.
        Place(1);
        if (state == State::close) {
            Show(footerUIParent.Get(), false);
            Show(sideUIParent.Get(), false);
            Show(rightUIParent.Get(), false);
            // The camera mode's interface waits until the panels are gone; clearing the flag makes
            // this happen once per request.
            if (cameraMove->isCameraMove) {
                cameraMove->SetCameraModeUIActive(true);
                cameraMove->isCameraMove = false;
            }
        }
        throwModeTimer = -1;
    } else if (throwModeTimer >= 0) {
        Place(throwModeTimer / ThrowModeUITime);
        throwModeTimer += Engine::Time::DeltaTime();
    }
    if (state == State::close && timeLagTimer >= 0) {
        timeLagTimer += Engine::Time::DeltaTime();
        // SetUp(0) changes the state to open, which stops this countdown.
        if (timeLagTimer >= TimeLag) SetUp(0);
    }
}

/*
 * Carries a ball from throw to payout. MoveStart wakes it, BallUpdate counts its flight time, and
 * contacts reach PointAdd, which counts bounces until a CupIn hit and then pays through the cup
 * that owns the trigger. BallStop ends the flight on scoring or time-out: it hides the ball and
 * clears IsMove, which is what lets the pool hand it out again. cupIn keeps one throw from being
 * paid twice.
 */
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/PlayTally.h"

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "play/WorldEffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundName.h"

// ballEffect, ballModel and ballRenderer are optional.
bool Ball::WiringChecked() {
    return ENGINE_REQUIRE_FIELDS(gameController, ballThrow, stageManager, ballRigid, ballCollider);
}

void Ball::Start() { WiringChecked(); }

void Ball::MoveStart(Engine::Vector3 force, Engine::Vector3 position, Engine::ForceMode forceMode, int kind,
                     bool isAutoThrow) {
    GetTransform().SetPosition(position);
    IsMove = true;
    ballRigid->SetIsKinematic(false);
    ballCollider->SetEnabled(true);
    if (ballRenderer) ballRenderer->SetEnabled(true);
    cupIn = false;
    BallSet(kind);
    GetGameObject()->SetActive(true);
    // Zeroed once the object is active and before the force goes in, so the throw starts from rest
    // whatever the body still held.
    ballRigid->SetVelocity(Engine::Vector3::Zero());
    ballRigid->AddForce(force, forceMode);
    throwForce = force;
    throwPos = position;
    ballId = kind;
    autoThrow = isAutoThrow;
    boundCount = 0;
    BallMoveTime = 0;
}

void Ball::BallStop() {
    BallMoveTime = 0;
    IsMove = false;
    // The velocity goes first: an inactive body keeps its last velocity and would take it back when shown.
    ballRigid->SetVelocity(Engine::Vector3::Zero());
    ballRigid->SetAngularVelocity(Engine::Vector3::Zero());
    ballRigid->SetIsKinematic(true);
    ballCollider->SetEnabled(false);
    if (ballRenderer) ballRenderer->SetEnabled(false);
    GetGameObject()->SetActive(false);
}

void Ball::BallUpdate() {
    if (!IsMove) return;
    BallMoveTime += Engine::Time::DeltaTime();
    if (BallMoveTime >= ballmoveTimeMax) BallStop();
}

void Ball::BallIns(Engine::MeshRenderer* templateRenderer) {
    WiringChecked(); // a pool copy is checked when it is made, before its first throw
    if (ballRenderer && templateRenderer) {
        ballRenderer->mesh = templateRenderer->mesh;
        ballRenderer->customMesh = templateRenderer->customMesh;
        ballRenderer->material = templateRenderer->material; // a material of its own
    }
    IsMove = false;
}

void Ball::BallSet(int kind) {
    Engine::MeshRenderer* look = ballModel ? ballModel.Get() : ballRenderer.Get();
    if (look && ApplyBallLook) ApplyBallLook(*look, kind);
}

// Moves the held ball from hideLocalPosition at 0 to its local origin at 1. With the default
// offset and no curve, 0.5 puts it at y = -1.5 + 0.75 = -0.75.
void Ball::BallWaitSet(float value) {
    const float curve = waitCurve ? waitCurve(value) : value;
    GetTransform().SetLocalPosition(hideLocalPosition - hideLocalPosition * curve);
}

void Ball::OnCollisionEnter(const Engine::Collision& collision) {
    if (cupIn || !IsMove || !collision.gameObject) return;
    const Engine::Vector3 hit = collision.contacts.empty() ? Engine::Vector3::Zero() : collision.contacts.back().point;
    if (ballEffect) ballEffect->BallEffectStart(hit);
    PointAdd(*collision.gameObject);
}

void Ball::OnTriggerEnter(Engine::Collider& other) {
    if (cupIn || !IsMove) return;
    PointAdd(*other.GetGameObject());
}

void Ball::PointAdd(Engine::GameObject& hit) {
    // Gimmick contacts neither score nor count as a bounce.
    if (hit.CompareTag("Gimmick")) return;
    // Grows by half a point per second of flight: 1.0 at once, 2.0 after two seconds.
    moveTimeRate = BallMoveTime * 0.5f + 1.0f;
    if (!hit.CompareTag("CupIn")) {
        ++boundCount;
        return;
    }
    SoundManager::Instance().PlaySe(SoundName::Se::SE_CupIn);
    cupIn = true;
    Cup* cup = nullptr;
    for (Cup* c : stageManager->cupList) {
        if (c->collider->GetGameObject() == &hit) {
            cup = c;
            break;
        }
    }
    // No cup owns this trigger: the ball stays marked and ends by its flight time-out.
    if (!cup) return;
    const float rate = cup->ThrowEvaluation(boundCount, moveTimeRate, throwPos, throwForce, ballId);
    const double points = gameController->GetCupInPoint(cup->defaultPoint, cup->PointRate, cup->GetThisLevel(), rate);
    // Read out before BallStop frees the ball, since the next MoveStart sets boundCount back to 0.
    const int bounces = boundCount;
    BallStop();
    PlayTally::CupIn(cup->cupId);
    cup->GetPoint(points, bounces);
}

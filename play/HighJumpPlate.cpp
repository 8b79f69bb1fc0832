/*
 * Contacts only queue a ball, and HighJumpUpdate does the boost, so it has to run once per frame
 * after Initialize has supplied the pool.
 */
#include "play/HighJumpPlate.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "play/Ball.h"
#include "play/BallThrow.h"

void HighJumpPlate::Initialize(BallThrow* pool) { ballThrow = pool; }

void HighJumpPlate::IsHighJumpPlateHit(Engine::GameObject* object) {
    if (!object || !object->CompareTag("Ball") || !ballThrow) return;
    Ball* ball = ballThrow->GetHitBall(object);
    if (!ball) return;
    // A ball touching again while it waits keeps its first entry and counter, so one bounce is not
    // multiplied twice.
    const bool waiting = std::any_of(collisionBallList.begin(), collisionBallList.end(),
                                     [ball](const BallClass& e) { return e.collisionBall.Get() == ball; });
    if (!waiting) collisionBallList.push_back({Engine::Handle<Ball>(ball), 0});
}

void HighJumpPlate::HighJumpUpdate() {
    // Walks backwards so that erasing an entry leaves the indices still to visit valid.
    for (std::size_t i = collisionBallList.size(); i-- > 0;) {
        BallClass& entry = collisionBallList[i];
        entry.frameCounter += 1;
        if (entry.frameCounter <= 2) continue;
        if (Ball* ball = entry.collisionBall.Get()) {
            if (Engine::Rigidbody* rigid = ball->GetBallRigid()) {
                // Only y is scaled: at rate 1.5 an upward 4 becomes 6, but a ball still falling at
                // -4 would go to -6.
                const Engine::Vector3 v = rigid->GetVelocity();
                rigid->SetVelocity({v.x, v.y * HighJumpRate, v.z});
            }
        }
        collisionBallList.erase(collisionBallList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HighJumpPlate::OnCollisionEnter(const Engine::Collision& collision) { IsHighJumpPlateHit(collision.gameObject); }

void HighJumpPlate::OnTriggerEnter(Engine::Collider& other) { IsHighJumpPlateHit(other.GetGameObject()); }

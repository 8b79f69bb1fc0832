/*
 * Keeps a list of the balls inside the volume and pushes each one from WindAreaUpdate.
 * OnTriggerEnter adds an entry with the entry velocity, OnTriggerExit removes one and restores
 * gravity, and an entry whose time has run out is dropped by the update. Bodies are held by
 * handle, so a destroyed ball is noticed and its entry removed.
 */
#include "play/WindArea.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/physics/Collider.h"
#include "play/Ball.h"
#include "play/BallThrow.h"

namespace {

std::string VectorText(Engine::Vector3 v) { return Engine::Format::String("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

} // namespace

void WindArea::Initialize(BallThrow* pool) { ballThrow = pool; }

Engine::Rigidbody* WindArea::BallRigidOf(Engine::Collider& other) const {
    Engine::GameObject* object = other.GetGameObject();
    if (!object || !object->CompareTag("Ball") || !ballThrow) return nullptr;
    Ball* ball = ballThrow->GetHitBall(object);
    return ball ? ball->GetBallRigid() : nullptr;
}

void WindArea::OnTriggerEnter(Engine::Collider& other) {
    Engine::Rigidbody* rigid = BallRigidOf(other);
    if (!rigid) return;
    hitRigidList.push_back({Engine::Handle<Engine::Rigidbody>(rigid), 0, rigid->GetVelocity()});
}

void WindArea::WindAreaUpdate() {
    const float dt = Engine::Time::DeltaTime();
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = hitRigidList.size(); i-- > 0;) {
        WindAreaClass& entry = hitRigidList[i];
        Engine::Rigidbody* rigid = entry.hitRigid.Get();
        if (!rigid || entry.moveTimeCouner >= windEffectTime) {
            hitRigidList.erase(hitRigidList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // With windEffectTime 1 and 0.25 s counted, the push is 0.75 of windVelocity. Without
        // either wind flag the counter stands still, so an entry that starts at 0 keeps the full
        // push.
        const float strength =
            windEffectTime > 0 ? (windEffectTime - std::min(windEffectTime, entry.moveTimeCouner)) / windEffectTime : 0;
        rigid->AddForce(windVelocity * strength, Engine::ForceMode::VelocityChange);
        if (limitedWindEffect || useUnrealUpdraft) entry.moveTimeCouner += dt;
    }
}

void WindArea::OnTriggerExit(Engine::Collider& other) {
    Engine::Rigidbody* rigid = BallRigidOf(other);
    if (!rigid) return;
    rigid->SetUseGravity(true);
    int last = -1;
    for (int i = static_cast<int>(hitRigidList.size()) - 1; i >= 0; --i) {
        WindAreaClass& entry = hitRigidList[static_cast<std::size_t>(i)];
        if (entry.hitRigid.Get() != rigid) continue;
        // The first match found from the back is the newest entry; only that one is erased, while
        // the updraft check below covers every match.
        if (last < 0) last = i;
        if (!useUnrealUpdraft) continue;
        const Engine::Vector3 v = rigid->GetVelocity();
        Engine::Log::Debug(VectorText(v) + "  prev : " + VectorText(entry.prevVelocity));
        // A ball that entered with an upward speed of 2 loses its vertical speed if it leaves at 3
        // or more.
        if (v.y >= entry.prevVelocity.y * 1.5f) rigid->SetVelocity({v.x, 0, v.z});
    }
    if (last >= 0) hitRigidList.erase(hitRigidList.begin() + last);
}

// At most one flag ends up set: wind with a vertical part selects the updraft, other wind the
// limited effect.
void WindArea::SetUnrealWind(bool active) {
    if (!active) {
        limitedWindEffect = false;
        useUnrealUpdraft = false;
    } else if (windVelocity.y != 0) {
        useUnrealUpdraft = true;
        limitedWindEffect = false;
    } else {
        limitedWindEffect = true;
        useUnrealUpdraft = false;
    }
}

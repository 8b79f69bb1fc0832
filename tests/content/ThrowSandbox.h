#pragma once
// A room of the Game scene built alone, with one free ball thrown the way the game turns a swipe into a
// velocity change. Used to check the layout's physics (reachability, containment) independently of the play
// classes; GameSceneTest then throws through the real pointer path.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/GameSceneLayout.h"
#include "content/GameSceneRooms.h"
#include "data/MstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace ThrowSandbox {

// A swipe as the player makes it: upward length and sideways offset in screen pixels (1080 × 1920), and how
// many frames of 1/60 s pass between the press and the release.
struct Swipe {
    float up = Content::TunedSwipePixels;
    float side = 0;
    int frames = 8;
};

// The swipe-to-velocity rule of the throw: pixels become interface units (the interface camera shows 10
// units over the screen's 1920 pixels), then elevation, power and aim follow the throw formula. The interface
// camera rides on the view camera, so the swipe is measured in world space on a plane tilted with the view: the
// world-vertical part of an upward swipe shrinks by the cosine of the camera's pitch, and a yawed camera turns
// the sideways part away from world x.
inline Engine::Vector3 SwipeVelocity(const Swipe& s, Engine::Quaternion cameraRotation, int ballId = 1) {
    const float unitsPerPixel = 10.0f / 1920.0f;
    const Engine::Vector3 d = cameraRotation * Engine::Vector3{s.side * unitsPerPixel, s.up * unitsPerPixel, 0};
    const float dy = std::clamp(d.y, -10.0f, 10.0f);
    const float xMove = std::clamp(d.x / 5.0f, -0.5f, 0.5f);
    float time = std::min(static_cast<float>(s.frames) / 60.0f, 0.2f);
    float power = 1.2f;
    if (time != 0) {
        const float q = std::clamp(std::abs(dy / 10.0f) / std::clamp(time / 0.2f, 0.01f, 1.0f), 1.0f, 2.0f);
        power = (q - 1) * 0.4f + 0.8f;
    }
    const float a = std::clamp(dy / 10.0f * 45.0f, -30.0f, 45.0f) * 0.017453292f;
    const Engine::Vector3 v =
        cameraRotation * Engine::Vector3::Forward() + cameraRotation * Engine::Vector3::Right() * xMove;
    float throwPower = 1;
    if (auto mst = MstData::GetBallMstFromId(ballId)) throwPower = 5 + static_cast<float>(mst->throwPower) / 100 * 7;
    return Engine::Vector3{v.x * std::cos(a), std::sin(a), v.z * std::cos(a)} * (throwPower * power);
}

// The grid a throw's feel is judged on: straight swipes of 20 % to 60 % of the screen height by four durations
// from 4 to 15 frames (0.07 to 0.25 s). Some of these must land and some miss.
inline constexpr float GridLengths[] = {0.2f * 1920, 0.3f * 1920, 0.4f * 1920, 0.5f * 1920, 0.6f * 1920};
inline constexpr int GridFrames[] = {4, 8, 11, 15};

class CupWatch : public Engine::Component {
public:
    bool in = false;
    int bounces = 0;
    void OnTriggerEnter(Engine::Collider& other) override {
        if (other.GetGameObject()->CompareTag("CupIn")) in = true;
    }
    std::string firstHit;
    Engine::Vector3 firstPoint;
    void OnCollisionEnter(const Engine::Collision& c) override {
        if (in) return;
        if (bounces++ == 0) {
            firstHit = c.gameObject->GetPath();
            firstPoint = GetTransform().GetPosition();
        }
    }
};

struct Result {
    bool cupIn = false;
    bool stayedInside = true;
    int bounces = 0;
    float flightSeconds = 0;
    Engine::Vector3 restPosition;
    std::string firstHit;
    Engine::Vector3 firstPoint;
};

// Throws from throw position 'pose' (0-based) of room 'cupId' and follows the ball for at most five seconds
// of frames (the game's flight limit), or until it is in the cup. The room must already be built.
inline Result Throw(const Content::BuiltRoom& room, int pose, const Swipe& swipe) {
    using namespace Engine;
    const Content::ThrowPose& p = room.worldPoses.at(static_cast<std::size_t>(pose));
    GameObject* ball = GameObject::Create("Ball");
    ball->SetTag("Ball");
    ball->GetTransform().SetPosition(Content::LaunchPointFor(p));
    ball->GetTransform().SetLocalScale(Vector3::One() * (2 * Content::GameBall.radius));
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetMass(Content::GameBall.mass);
    body->SetDrag(Content::GameBall.drag);
    body->SetAngularDrag(Content::GameBall.angularDrag);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetMaterial(PhysicMaterial{Content::GameBall.friction, Content::GameBall.bounciness});
    auto* watch = ball->AddComponent<CupWatch>();
    body->AddForce(SwipeVelocity(swipe, Quaternion::Euler(p.euler)), ForceMode::VelocityChange);

    Result r;
    const float margin = Content::GameBall.radius * 0.5f;
    int frame = 0;
    for (; frame < 300 && !watch->in; ++frame) {
        Runtime::Frame(1.0 / 60.0);
        const Vector3 q = ball->GetTransform().GetPosition();
        if (q.x < room.interiorMin.x - margin || q.x > room.interiorMax.x + margin ||
            q.y < room.interiorMin.y - margin || q.y > room.interiorMax.y + margin ||
            q.z < room.interiorMin.z - margin || q.z > room.interiorMax.z + margin)
            r.stayedInside = false;
    }
    r.cupIn = watch->in;
    r.bounces = watch->bounces;
    r.flightSeconds = static_cast<float>(frame) / 60.0f;
    r.restPosition = ball->GetTransform().GetPosition();
    r.firstHit = watch->firstHit;
    r.firstPoint = watch->firstPoint;
    GameObject::Destroy(ball);
    Runtime::Frame(1.0 / 60.0);
    return r;
}

// The "small variations" of one intended swipe: ±10 % length, ±1 frame, ±40 px sideways, on a 5 × 3 × 5 grid.
template <class F>
void ForEachVariation(const Swipe& nominal, F&& f) {
    for (float lf : {0.9f, 0.95f, 1.0f, 1.05f, 1.1f})
        for (int df : {-1, 0, 1})
            for (float side : {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f})
                f(Swipe{nominal.up * lf, nominal.side + side, nominal.frames + df});
}

} // namespace ThrowSandbox

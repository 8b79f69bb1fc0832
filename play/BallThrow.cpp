/*
 * Keeps the ball pool and turns swipes into throws. A swipe goes from ThrowForceCheck through
 * ThrowForce to ThrowAction, which launches an idle ball and reports the throw to the tally, the
 * missions and the review counter. BallThrowUpdate runs the automatic income first, then ages the
 * pooled balls and drops the fallen ones. Initialize has to come before throws, as it restores the
 * chosen ball with its power and fills the pool.
 */
#include "play/BallThrow.h"
#include "play/PlayTally.h"

#include <cmath>
#include <string>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/InputField.h"
#include "play/AutoPointGet.h"
#include "play/Ball.h"
#include "play/GameController.h"

void BallThrow::Initialize() {
    // ballListParent, ballPrefab and the debug field are optional.
    if (!ENGINE_REQUIRE_FIELDS(gameController, ballAutoThrow, ballOriginal, mainCamera)) return;
    IsThrow = true;
    BallSet(SaveData::SetBallId());
    HaveBallPointRateCheck();
    for (int i = 0; i < defaultBallCount; ++i) {
        Ball* ball = BallIns();
        // A builder that yields no Ball just leaves the pool shorter; ThrowAction tries again when
        // it finds no idle ball.
        if (!ball) break;
        ball->GetGameObject()->SetName("number : " + std::to_string(i));
        BallCloneList.emplace_back(ball);
    }
}

void BallThrow::BallSet(int ballId) {
    SetBallId = ballId;
    ballOriginal->BallSet(ballId);
    BallThrowPowerChange(ballId);
    SaveData::SetSetBallId(ballId);
}

// An id without a master row leaves the previous power in place. With defaultThrowPower 5, a row
// value of 100 gives 5 + 7 = 12.
void BallThrow::BallThrowPowerChange(int ballId) {
    // throwPower is a percentage of the extra force: real division, so 4 adds 0.28 rather than nothing.
    if (const auto row = MstData::GetBallMstFromId(ballId))
        ballThrowPower = defaultThrowPower + static_cast<float>(row->throwPower) / 100.0f * 7.0f;
}

void BallThrow::HaveBallPointRateCheck() { pointRate = OwnedBallPointRate(); }

double BallThrow::OwnedBallPointRate() {
    float rate = 1;
    for (const BallData& owned : UserData::BallGetList)
        for (const BallMst& row : MstData::BallMsts)
            if (row.ballId == owned.ballId) {
                // Rates are percentages and multiply: owned balls with 110 and 120 give 1.1 * 1.2
                // = 1.32. Owning none leaves 1.
                rate *= static_cast<float>(row.pointRate) / 100.0f;
                break;
            }
    return static_cast<double>(rate);
}

void BallThrow::BallThrowUpdate() {
    ballAutoThrow->AutoPointGetUpdate();
    // Runs from the back so that erasing an entry does not shift one still to be visited. An entry
    // whose ball is already gone skips the height test and is erased as well.
    for (std::size_t i = BallCloneList.size(); i-- > 0;) {
        Ball* ball = BallCloneList[i].Get();
        if (ball) ball->BallUpdate();
        if (ball && ball->GetTransform().GetPosition().y >= FallOutHeight) continue;
        if (ball) {
            ball->BallStop();
            // Out of the pool for good: the object goes too, so fallen balls do not pile up in the scene.
            Engine::GameObject::Destroy(ball->GetGameObject());
        }
        BallCloneList.erase(BallCloneList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A swipe of 0.5 gives 22.5 degrees, and 1 gives the full 45. Only the view's x and z are used, so
// the camera's pitch never adds to the upward part. The direction is not normalized: a larger
// xMove turns the throw sideways and also makes it stronger. For a level view, swipe 1, xMove 0
// and a total power of 5, the force is about 3.54 forward and 3.54 up.
Engine::Vector3 BallThrow::ThrowForce(float swipePercent, float xMove, float throwPower) const {
    const float a = Engine::Mathf::Clamp(swipePercent * 45.0f, -30.0f, 45.0f) * 0.017453292f;
    const Engine::Transform& view = mainCamera->GetTransform();
    const Engine::Vector3 v = view.Forward() + view.Right() * xMove;
    return Engine::Vector3(v.x * std::cos(a), std::sin(a), v.z * std::cos(a)) * (ballThrowPower * throwPower);
}

void BallThrow::ThrowForceCheck(float swipePercent, float xMove, Engine::Vector3 throwPos, float throwPower) {
    // This gate covers swipes only; ThrowAction itself does not look at IsThrow. CameraMove clears
    // the flag while it changes cups.
    if (!IsThrow) return;
    ThrowAction(ThrowForce(swipePercent, xMove, throwPower), throwPos, SetBallId, false);
}

void BallThrow::ThrowAction(Engine::Vector3 throwForce, Engine::Vector3 throwPos, int setBallId, bool autoThrow) {
    Ball* ball = nullptr;
    for (const Engine::Handle<Ball>& entry : BallCloneList) {
        Ball* b = entry.Get();
        if (b && !b->IsMove) {
            ball = b;
            break;
        }
    }
    if (!ball) {
        ball = BallIns();
        // Leaves before the tally and mission calls, so a throw without a ball is not counted.
        if (!ball) return;
        BallCloneList.emplace_back(ball);
    }
    // Sets IsMove on the ball, which keeps the search above from picking it again during its
    // flight.
    ball->MoveStart(throwForce, throwPos, forceMode, setBallId, autoThrow);
    PlayTally::Throw();
    gameController->MissionValueAdd(MissionType::ThrowCount, 1);
    gameController->ReviewCountUp();
}

namespace {

// A copy of the template ball: the same look, body and sphere, built hidden so nothing simulates before use.
Ball* CloneBall(const Ball& original, Engine::GameObject* parent) {
    const Engine::GameObject& source = *original.GetGameObject();
    Engine::GameObject* object = Engine::GameObject::Create(source.GetName(), parent);
    object->SetActive(false);
    object->SetTag(source.GetTag());
    object->SetLayer(source.GetLayer());

    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    // Mesh and material are not copied here: Ball::BallIns takes them from the template's renderer
    // later. Without such a renderer there is nothing to take, hence the plain sphere.
    if (const Engine::MeshRenderer* r = original.ballRenderer.Get()) {
        renderer->castShadows = r->castShadows;
        renderer->sortingOrder = r->sortingOrder;
    } else {
        renderer->mesh = Engine::PrimitiveMesh::Sphere;
    }
    auto* rigid = object->AddComponent<Engine::Rigidbody>();
    if (const Engine::Rigidbody* r = original.ballRigid.Get()) {
        rigid->SetMass(r->GetMass());
        rigid->SetDrag(r->GetDrag());
        rigid->SetAngularDrag(r->GetAngularDrag());
        rigid->SetUseGravity(r->GetUseGravity());
        rigid->SetFreezeRotation(r->GetFreezeRotation());
        rigid->SetCollisionDetectionMode(r->GetCollisionDetectionMode());
    }
    // Holds the body still until MoveStart switches it back to a moving one.
    rigid->SetIsKinematic(true);
    auto* sphere = object->AddComponent<Engine::SphereCollider>();
    // A template collider of another shape makes the cast null, and the new sphere keeps its own
    // defaults.
    if (const auto* s = dynamic_cast<const Engine::SphereCollider*>(original.ballCollider.Get())) {
        sphere->SetRadius(s->GetRadius());
        sphere->SetCenter(s->GetCenter());
        sphere->SetMaterial(s->GetMaterial());
    }

    auto* ball = object->AddComponent<Ball>();
    // The wiring must be complete before this function returns, because BallThrow::BallIns then
    // calls Ball::BallIns, which checks the required fields.
    ball->gameController = original.gameController;
    ball->ballEffect = original.ballEffect;
    ball->ballThrow = original.ballThrow;
    ball->stageManager = original.stageManager;
    ball->ballmoveTimeMax = original.ballmoveTimeMax;
    ball->hideLocalPosition = original.hideLocalPosition;
    ball->waitCurve = original.waitCurve;
    ball->ballId = original.ballId;
    // Both handles point at the copy's own renderer, so changing the look of a pooled ball does
    // not touch the template.
    ball->ballModel = renderer;
    ball->ballRenderer = renderer;
    ball->ballRigid = rigid;
    ball->ballCollider = sphere;
    return ball;
}

} // namespace

Ball* BallThrow::BallIns() {
    Ball* ball = nullptr;
    if (ballPrefab) {
        Engine::GameObject* copy = Engine::Instantiate(ballPrefab, ballListParent.Get());
        ball = copy ? copy->GetComponentInChildren<Ball>(true) : nullptr;
    } else {
        ball = CloneBall(*ballOriginal, ballListParent.Get());
    }
    if (!ball) return nullptr;
    Engine::Transform& t = ball->GetTransform();
    t.SetPosition(ballOriginal->GetTransform().GetPosition());
    t.SetLocalScale(ballOriginal->GetTransform().GetLossyScale());
    ball->BallIns(ballOriginal->ballRenderer.Get());
    // Stays hidden, whichever way it was built, until MoveStart activates it.
    ball->GetGameObject()->SetActive(false);
    return ball;
}

// Searches the pool only, so the ball held in the hand gives null.
Ball* BallThrow::GetHitBall(const Engine::GameObject* object) const {
    if (!object) return nullptr;
    for (const Engine::Handle<Ball>& entry : BallCloneList) {
        Ball* b = entry.Get();
        if (b && b->GetGameObject() == object) return b;
    }
    return nullptr;
}

Ball* BallThrow::GetHitBall(const Engine::Collider& collider) const { return GetHitBall(collider.GetGameObject()); }

void BallThrow::SetBallThrowScreen(int throwMode) { gameController->SetBallThrowScreen(throwMode); }

void BallThrow::BallTapReleased() { gameController->BallTapReleased(); }

void BallThrow::ShowThrowScreenPanels() { gameController->ShowThrowScreenPanels(); }

bool BallThrow::GetCameraMode() const { return gameController->GetCameraMode(); }

void BallThrow::PowerChangeInputField() {
    if (!powerChangeInputField) return;
    const std::string& text = powerChangeInputField->GetText();
    try {
        std::size_t used = 0;
        // The whole text has to be a number: "5.5" is taken, while "5x" parses one character of
        // two and is ignored. Empty or non-numeric text throws and keeps the old value. The new
        // default reaches throws only after the next BallThrowPowerChange.
        const float value = std::stof(text, &used);
        if (used == text.size()) defaultThrowPower = value;
    } catch (const std::exception&) {}
}

AutoPointGet* BallThrow::GetBallAutoThrow() const { return ballAutoThrow.Get(); }

Ball* BallThrow::GetBallOriginal() const { return ballOriginal.Get(); }

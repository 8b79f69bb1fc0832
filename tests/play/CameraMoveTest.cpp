/*
 * Drives the camera logic from a hand-built scene: cups in a row, one camera pose per throw
 * position, and neither a controller nor a player. A test adds its cups, initialises the mover,
 * then either calls the movement methods directly or feeds pointer input and steps frames.
 * Switching positions and cups shows in the pose right after the call, while drags, the throw lock
 * and the sliding panels need stepped frames. The last fixture adds the panel manager, because the
 * camera controls may appear only once the panels have left.
 */
#include "play/CameraMove.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "progression/GameProgressSteps.h"
#include "tests/play/PlaySceneFixture.h"
#include "tests/support/ParamName.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// A camera rig without a controller: cups in a row, each with one pose per throw position, and the camera's
// collaborators. CameraMoveUpdate is called after each frame as the controller would.
class CameraMoveTest : public PlayTest::PlayFixture {
protected:
    // Builds the collaborators and wires them by hand. The base set-up comes first, and cups are
    // left to the tests, which must add them before they call Initialize.
    void SetUp() override {
        PlayFixture::SetUp();
        Engine::Input::Install();
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        GameObject* managers = GameObject::Create("Managers");
        stageManager = managers->AddComponent<StageManager>();
        ballThrow = managers->AddComponent<BallThrow>();
        player = managers->AddComponent<OperationCheck>();
        move = managers->AddComponent<CameraMove>();
        move->stageManager = stageManager;
        move->mainCamera = camera;
        move->ballThrow = ballThrow;
        move->operationCheck = player;
        move->rightButton = GameObject::Create("RightButton");
        move->leftButton = GameObject::Create("LeftButton");
        move->cameraSetButtonParent = GameObject::Create("CameraSetButtonParent");
        move->cameraSetButtonParent->SetActive(false);
        // The stage manager redraws the best rates through a controller; this one never starts.
        GameObject* controllerObject = GameObject::Create("GameController");
        // Switched off before the components go on, so none of them is attached to an active
        // object.
        controllerObject->SetActive(false);
        auto* controller = controllerObject->AddComponent<GameController>();
        auto* steps = controllerObject->AddComponent<GameProgressSteps>();
        controller->progress = steps;
        steps->bestRateDialog = controllerObject->AddComponent<BestRateDialog>();
        steps->bestRateDialog->gameController = controller;
        steps->bestRateDialog->stageManager = stageManager;
        stageManager->gameController = controller;
    }

    // Cup i stands at x = 10 i; its pose k is a world position in front of it and a yaw of 20 k.
    Cup* AddCup(const std::vector<int>& unlocked, Vector3 rotate = {10, 0, 0}) {
        // Ids count from 1 and list indices from 0. The third cup has id 3, index 2 and x = 20,
        // and its pose 1 stands at x = 21 with a yaw of 20.
        const int id = static_cast<int>(stageManager->cupList.size()) + 1;
        GameObject* o = GameObject::Create("Cup" + std::to_string(id));
        o->GetTransform().SetPosition({10.0f * static_cast<float>(id - 1), 0, 3});
        Cup* cup = o->AddComponent<Cup>();
        cup->cupId = id;
        cup->SetActive(true);
        // Throw positions, camera positions and angles are parallel lists read with the same
        // index. Filling them in one loop keeps their lengths equal, which ExpectPoseOf relies on
        // when it indexes without a check.
        for (std::size_t k = 0; k < unlocked.size(); ++k) {
            cup->ThrowPositionList().emplace_back(id, static_cast<int>(k) + 1);
            if (unlocked[k]) cup->ThrowPositionList().back().UnlockThisThrowPosition();
            cup->cameraPosition.push_back({10.0f * static_cast<float>(id - 1) + static_cast<float>(k), 1.5f, -4});
            cup->rotateAngle.push_back({rotate.x, rotate.y + 20.0f * static_cast<float>(k), rotate.z});
        }
        stageManager->cupList.push_back(cup);
        return cup;
    }

    // The fixed step of 1/60 second turns frame counts into time: 60 steps are one second. The
    // expected turns of the drag tests hold only at this step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Engine::Runtime::Frame(1.0 / 60.0);
            move->CameraMoveUpdate();
        }
    }

    // Offsets of the camera's local angles from the drag's centre, in (-180, 180].
    Vector3 Offset() const {
        // Subtracting the raw angles would break at north: with a centre of 355 and a reading of 5
        // it gives -350, where DeltaAngle gives 10.
        const Vector3 e = camera->GetTransform().GetLocalEulerAngles();
        return {Engine::Mathf::DeltaAngle(move->defaultRotate.x, e.x),
                Engine::Mathf::DeltaAngle(move->defaultRotate.y, e.y), 0};
    }

    // Compares the position and the yaw only; pitch and roll are not covered. The yaw goes through
    // DeltaAngle so that 0 and 360 count as equal.
    void ExpectPoseOf(const Cup& cup, int index) const {
        const Vector3 p = camera->GetTransform().GetPosition();
        const Vector3 want = cup.cameraPosition[static_cast<std::size_t>(index)];
        EXPECT_NEAR(Vector3::Distance(p, want), 0, 1e-4) << "pose " << index << " of cup " << cup.cupId;
        const Vector3 e = camera->GetTransform().GetEulerAngles();
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(e.y, cup.rotateAngle[static_cast<std::size_t>(index)].y), 0, 1e-3);
    }

    Engine::Camera* camera = nullptr;
    StageManager* stageManager = nullptr;
    BallThrow* ballThrow = nullptr;
    OperationCheck* player = nullptr;
    CameraMove* move = nullptr;
};

// One cup layout and what both arrows do from a given start. The positions form a ring: right goes
// to the next index, left to the one before, and both wrap. An arrow looks at its direct neighbour
// only and does not skip a locked one.
struct ArrowCase {
    std::string name;
    std::vector<int> unlocked; // per throw position
    int at;                    // CameraPositionId at the start
    bool right, left;          // arrows shown
    int afterRight, afterLeft; // position reached by each arrow (the start when its arrow is hidden)
};

class CameraMoveArrowTest : public CameraMoveTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(CameraMoveArrowTest, ArrowsShowExactlyTheUnlockedNeighboursAndSwitchToThem) {
    const ArrowCase& c = GetParam();
    Cup* cup = AddCup(c.unlocked);
    cup->CameraPositionId = c.at;
    move->Initialize();
    ExpectPoseOf(*cup, c.at);
    EXPECT_EQ(move->rightButton->GetActiveSelf(), c.right);
    EXPECT_EQ(move->leftButton->GetActiveSelf(), c.left);

    // Called even when the arrow is hidden. The table then expects the start position, so the
    // method itself has to refuse a locked neighbour rather than rely on the button being out of
    // reach.
    move->CameraRotateRight();
    EXPECT_EQ(cup->CameraPositionId, c.afterRight);
    ExpectPoseOf(*cup, c.afterRight);

    // Puts the cup back to its start; Initialize then has to apply that pose and the arrows again,
    // or the left move would begin where the right one ended.
    cup->CameraPositionId = c.at;
    move->Initialize();
    move->CameraRotateLeft();
    EXPECT_EQ(cup->CameraPositionId, c.afterLeft);
    ExpectPoseOf(*cup, c.afterLeft);
}

// With {1, 0, 1} from position 0, right would reach the locked 1 and is hidden, while left wraps
// to the unlocked 2. With two unlocked positions both neighbours are the same one, so both arrows
// show and lead to it.
INSTANTIATE_TEST_SUITE_P(Positions, CameraMoveArrowTest,
                         ::testing::Values(ArrowCase{"OneUnlocked", {1}, 0, false, false, 0, 0},
                                           ArrowCase{"OneOfTwoUnlocked", {1, 0}, 0, false, false, 0, 0},
                                           ArrowCase{"TwoBothWaysToTheOther", {1, 1}, 0, true, true, 1, 1},
                                           ArrowCase{"ThreeWithLockedMiddleFromFirst", {1, 0, 1}, 0, false, true, 0, 2},
                                           ArrowCase{"ThreeWithLockedMiddleFromLast", {1, 0, 1}, 2, true, false, 0, 2},
                                           ArrowCase{"ThreeFromMiddle", {1, 1, 1}, 1, true, true, 2, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CameraMoveTest, ArrowsFollowTheNewPositionAfterASwitch) {
    Cup* cup = AddCup({1, 1, 0});
    move->Initialize();
    EXPECT_TRUE(move->rightButton->GetActiveSelf());
    EXPECT_FALSE(move->leftButton->GetActiveSelf()); // wraps to the locked third
    // At position 1 the right neighbour is the locked 2 and the left one the unlocked 0, so both
    // arrows must flip.
    move->CameraRotateRight();
    ASSERT_EQ(cup->CameraPositionId, 1);
    EXPECT_FALSE(move->rightButton->GetActiveSelf());
    EXPECT_TRUE(move->leftButton->GetActiveSelf());
}

// The yaw runs against the drag at 0.1 degree a pixel: 5 pixels to the right give -0.5.
struct DragCase {
    float pixelsPerFrame; // rightwards
    float yawTurn;        // expected change of the yaw in that frame
};

class CameraMoveDragTest : public CameraMoveTest, public ::testing::WithParamInterface<DragCase> {};

// At 60 Hz the speed limit is 45 / 60 = 0.75 degrees a frame, whatever the pointer did.
TEST_P(CameraMoveDragTest, OneFrameTurnsBySensitivityUpToTheSpeedLimit) {
    AddCup({1});
    move->Initialize();
    // Without camera mode the drag would be ignored and the yaw would not change.
    move->ChangeMode();
    Engine::Input::FeedPointerDown(540, 960);
    Step();
    Engine::Input::FeedPointerMove(540, 960);
    Step(); // the press frame's jump from the origin is over; this frame does not move
    // Measured after the still frame, so that only the one move below counts.
    const float before = Offset().y;
    Engine::Input::FeedPointerMove(540 + GetParam().pixelsPerFrame, 960);
    Step();
    EXPECT_NEAR(Offset().y - before, GetParam().yawTurn, 1e-3);
}

// Covers turns below the limit, exactly at it (7.5 pixels make 0.75 degrees) and far beyond it in
// both directions.
INSTANTIATE_TEST_SUITE_P(Distances, CameraMoveDragTest,
                         ::testing::Values(DragCase{1, -0.1f}, DragCase{5, -0.5f}, DragCase{1000, -0.75f},
                                           DragCase{-1000, 0.75f}, DragCase{7.5f, -0.75f}),
                         [](const auto& info) {
                             // The case name is built from the distance alone, so two cases with
                             // the same distance would collide; the test framework needs unique
                             // names.
                             return TestSupport::ParamName({"px", TestSupport::NamePart(info.param.pixelsPerFrame)});
                         });

TEST_F(CameraMoveTest, DragStaysWithinTheRangesAndDoesNothingOutsideCameraMode) {
    AddCup({1});
    // The flag is static and outlives a scene, so Initialize has to clear it. Otherwise the new
    // scene would start in camera mode.
    CameraMove::CameraRotateFlag = true; // left on by an earlier scene
    move->Initialize();
    EXPECT_FALSE(move->GetCameraMode());
    const Vector3 rest = camera->GetTransform().GetLocalEulerAngles();
    Engine::Input::FeedPointerDown(540, 960);
    Step();
    for (int i = 1; i <= 10; ++i) {
        Engine::Input::FeedPointerMove(540 + 100.0f * static_cast<float>(i), 960);
        Step();
    }
    Engine::Input::FeedPointerUp(1540, 960);
    Step();
    EXPECT_EQ(camera->GetTransform().GetLocalEulerAngles(), rest) << "camera mode is off";

    move->ChangeMode();
    ASSERT_TRUE(move->GetCameraMode());
    // Camera mode takes the player's control away, so a drag cannot look around and operate the
    // throw at once.
    EXPECT_FALSE(player->IsOperation);
    Engine::Input::FeedPointerDown(540, 960);
    Step();
    // The peaks are taken in each frame, because an overshoot that is pulled back later would not
    // show in the final offset.
    float maxYaw = 0, maxPitch = 0;
    // At 0.75 degrees a frame 15 degrees take 20 frames, so much of the loop pushes against the
    // end of the range.
    for (int i = 1; i <= 120; ++i) { // two seconds left and up at a speed far above the limit
        Engine::Input::FeedPointerMove(540 - 300.0f * static_cast<float>(i), 960 + 300.0f * static_cast<float>(i));
        Step();
        maxYaw = std::max(maxYaw, std::fabs(Offset().y));
        maxPitch = std::max(maxPitch, std::fabs(Offset().x));
    }
    EXPECT_NEAR(Offset().y, 15, 1e-3); // dragging left turns right
    EXPECT_NEAR(Offset().x, 15, 1e-3);
    EXPECT_LE(maxYaw, 15 + 1e-3);
    EXPECT_LE(maxPitch, 15 + 1e-3);
    // Turning on two axes at once must not tilt the picture.
    EXPECT_NEAR(camera->GetTransform().GetLocalEulerAngles().z, 0, 1e-3);

    move->ResetCameraPosition();
    EXPECT_NEAR(Offset().y, 0, 1e-3);
}

// A centre near north: readings cross 360 while the offset stays small, so the turn must not jump to the limit.
TEST_F(CameraMoveTest, LookAroundIsContinuousAcrossNorth) {
    // The range is 15 degrees around a yaw of 355, so the far end reads 10, on the other side of
    // north.
    AddCup({1}, {10, 355, 0});
    move->Initialize();
    move->ChangeMode();
    Engine::Input::FeedPointerDown(540, 960);
    Step();
    float previous = Offset().y;
    // Ten pixels would turn 1 degree, capped to 0.75. Thirty frames allow 22.5 degrees, enough to
    // cross north and reach the end at 15.
    for (int i = 1; i <= 30; ++i) {
        Engine::Input::FeedPointerMove(540 - 10.0f * static_cast<float>(i), 960);
        Step();
        const float now = Offset().y;
        EXPECT_LE(std::fabs(now - previous), 0.75f + 1e-3) << "frame " << i;
        previous = now;
    }
    EXPECT_NEAR(previous, 15, 1e-3);
}

TEST_F(CameraMoveTest, CupChangeGoesToTheNextOwnedCupAndThrowsWaitTwoUpdates) {
    Cup* first = AddCup({1, 1});
    Cup* second = AddCup({1});
    Cup* third = AddCup({1, 1});
    second->SetActive(false); // not owned
    // A cup keeps its own position until it is left, so arriving here must show pose 1, not pose
    // 0.
    third->CameraPositionId = 1;
    move->Initialize();
    // Moves the first cup off position 0; otherwise its reset on leaving could not be seen.
    move->CameraRotateRight();
    ASSERT_EQ(first->CameraPositionId, 1);

    // From index 0 the search passes over the unowned index 1 and stops at 2.
    move->CameraMoveNext();
    EXPECT_EQ(move->currentPos, 2);
    EXPECT_EQ(first->CameraPositionId, 0) << "the cup left behind starts again at its first position";
    ExpectPoseOf(*third, 1);
    EXPECT_TRUE(move->rightButton->GetActiveSelf()) << "arrows follow the new cup";
    EXPECT_FALSE(ballThrow->IsThrow);
    Step();
    EXPECT_FALSE(ballThrow->IsThrow) << "first update after the change";
    Step();
    EXPECT_TRUE(ballThrow->IsThrow) << "second update after the change";
    EXPECT_EQ(move->state, CameraMove::State::Idol);

    move->CameraMoveNext(); // past the last cup: wraps to the first
    EXPECT_EQ(move->currentPos, 0);
    ExpectPoseOf(*first, 0);
    // The third cup was left by the call before, which set its position back to 0. That is why the
    // pose check further down expects pose 0 where the earlier one expected 1.
    move->CameraMovePrev(); // and back over the unowned one
    EXPECT_EQ(move->currentPos, 2);

    // Only the current cup is owned now, so the search has to end where it began instead of
    // running on.
    first->SetActive(false);
    move->CameraMoveNext(); // no other owned cup: stays
    EXPECT_EQ(move->currentPos, 2);
    ExpectPoseOf(*third, 0);

    SaveData::SetLastStageIdSave(1);
    // Stage id 1 is index 0. The first cup is still unowned here, so this jump, unlike next and
    // previous, does not skip it.
    move->StageMove(1);
    EXPECT_EQ(move->currentPos, 0);
    ExpectPoseOf(*first, 0);
}

// Adds the footer and side panels. The mover and the panel manager refer to each other, because
// camera mode starts the slide and the end of the slide brings in the camera controls.
class CameraModePanelsTest : public CameraMoveTest {
protected:
    void SetUp() override {
        CameraMoveTest::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        auto panel = [&](const char* name) {
            GameObject* o = GameObject::Create(name, canvas);
            return o->AddComponent<Engine::RectTransform>();
        };
        panels = GameObject::Create("Panels")->AddComponent<ThrowScreenModeManager>();
        panels->footerUIParent = panel("Footer");
        panels->sideUIParent = panel("Side");
        panels->cameraMove = move;
        move->throwScreenModeManager = panels;
        AddCup({1});
        move->Initialize();
        panels->Initialize();
    }
    // Updates the camera and then the panels within the same frame, so both see the same time
    // step.
    void StepBoth(int n) {
        for (int i = 0; i < n; ++i) {
            Step();
            panels->ThrowScreenModeUpdate();
        }
    }
    ThrowScreenModeManager* panels = nullptr;
};

TEST_F(CameraModePanelsTest, ControlsAppearOnceThePanelsAreOutAndLeaveWithTheMode) {
    move->ChangeMode();
    // Ten frames are a sixth of a second, too short for the slide; the 25 frames reached below are
    // enough.
    StepBoth(10);
    EXPECT_FALSE(move->cameraSetButtonParent->GetActiveSelf()) << "panels still sliding";
    StepBoth(15);
    EXPECT_TRUE(move->cameraSetButtonParent->GetActiveSelf());
    EXPECT_FALSE(panels->footerUIParent->GetGameObject()->GetActiveSelf());

    // Leaving takes effect without a frame step: the controls go and the footer is active again
    // right after the call.
    move->ChangeMode(); // the same control again ends the mode
    EXPECT_FALSE(move->GetCameraMode());
    EXPECT_TRUE(player->IsOperation);
    EXPECT_FALSE(move->cameraSetButtonParent->GetActiveSelf());
    EXPECT_TRUE(panels->footerUIParent->GetGameObject()->GetActiveSelf());

    // A throw press later slides the panels out without bringing the camera controls back.
    panels->SetUp(1);
    // As many frames as the first slide was given, so controls still due would have appeared by
    // now.
    StepBoth(25);
    EXPECT_FALSE(move->cameraSetButtonParent->GetActiveSelf());
}

TEST_F(CameraModePanelsTest, LeavingBeforeThePanelsAreOutLeavesNoControlsDue) {
    move->ChangeMode();
    StepBoth(5);
    // Leaves after 5 frames, before the controls were shown. The pending request must be dropped
    // here, or the next slide, started by a throw press, would show them outside camera mode.
    move->EndCameraMode();
    StepBoth(25);
    panels->SetUp(1); // the next throw press
    StepBoth(25);
    EXPECT_FALSE(move->cameraSetButtonParent->GetActiveSelf());
    EXPECT_TRUE(player->IsOperation);
}

} // namespace

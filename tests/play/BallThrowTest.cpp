/*
 * Checks throwing from the swipe to the payout. The first tests call the power formula, the throw
 * force and the ball pool directly, and some hand contacts to a ball themselves so that no physics
 * step is needed. The later ones feed pointer events through the input and event systems and count
 * the balls in flight. Time passes only through Frames, at 60 frames a second, so frame counts
 * stand for exact durations.
 */
#include "play/BallThrow.h"

#include <cmath>

#include "engine/physics/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneFixture.h"
#include "tests/support/ParamName.h"

namespace {

using PlayTest::PlayFixture;

struct PowerCase {
    float dy; // of yMaxMove 10
    float seconds;
    float power;
};

class OperationCheckPowerTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(OperationCheckPowerTest, SwipePower) {
    EXPECT_NEAR(OperationCheck::SwipePower(GetParam().dy, 10, GetParam().seconds), GetParam().power, 1e-5);
}

// The expected values follow 0.8 + 0.4 × (q - 1), where q is the share of the full length divided
// by the share of 0.2 s used. A full swipe in 0.1 s has q = 1 / 0.5 = 2 and gives 1.2; in 0.15 s q
// is 1.333 and gives about 0.933. Results stay between 0.8 and 1.2.
INSTANTIATE_TEST_SUITE_P(Swipes, OperationCheckPowerTest,
                         ::testing::Values(PowerCase{10, 0.1f, 1.2f},
                                           PowerCase{10, 0.15f, (1 / 0.75f - 1) * 0.4f + 0.8f},
                                           PowerCase{10, 0.5f, 0.8f},   // the time is capped at 0.2 s
                                           PowerCase{5, 0.2f, 0.8f},    // half length: q clamped to 1
                                           PowerCase{10, 0.0f, 1.2f},   // no time at all
                                           PowerCase{-10, 0.1f, 1.2f}), // a downward swipe counts its length
                         [](const auto& info) {
                             // Test names must be unique within the suite. 10 and -10 both occur
                             // with 0.1 s, so the name part has to keep the sign apart.
                             return TestSupport::ParamName({"dy", TestSupport::NamePart(info.param.dy), "s",
                                                            TestSupport::NamePart(info.param.seconds)});
                         });

class BallThrowTest : public PlayFixture {
protected:
    // Runs one frame after building the scene, so tests begin with components that have already
    // been updated once.
    PlayTest::PlayScene Start(int owned = 1) {
        PlayTest::OwnCups(owned, 1, 1.0f);
        auto scene = PlayTest::BuildPlayScene(owned);
        Frames(1);
        return scene;
    }
    // Counts the pool entries that are moving. An entry whose handle is empty is skipped before
    // IsMove is read.
    static int InFlight(const BallThrow& t) {
        int n = 0;
        for (const auto& h : t.BallCloneList) n += h && h->IsMove ? 1 : 0;
        return n;
    }
};

TEST_F(BallThrowTest, ElevationIsClampedToThirtyDegreesDown) {
    auto scene = Start();
    // With the camera unrotated, forward is z and right is x, so the components below can be
    // checked one by one.
    scene.mainCamera->GetTransform().SetEulerAngles({0, 0, 0});
    scene.ballThrow->ballThrowPower = 5;
    const Engine::Vector3 up = scene.ballThrow->ThrowForce(1, 0, 1);
    EXPECT_NEAR(up.y, 5 * std::sin(45 * Engine::Mathf::Deg2Rad), 1e-4);
    EXPECT_NEAR(up.z, 5 * std::cos(45 * Engine::Mathf::Deg2Rad), 1e-4);
    const Engine::Vector3 down = scene.ballThrow->ThrowForce(-1, 0, 1); // -45° in the formula
    // Without the clamp y would be -3.54; at 30 degrees it is -2.5.
    EXPECT_NEAR(down.y, -5 * std::sin(30 * Engine::Mathf::Deg2Rad), 1e-4);
    const Engine::Vector3 aside = scene.ballThrow->ThrowForce(0, 0.5f, 1);
    EXPECT_NEAR(aside.x, 2.5f, 1e-4); // right × xMove, no vertical part from the camera
    EXPECT_NEAR(aside.y, 0, 1e-6);
}

TEST_F(BallThrowTest, BallPointRateIsTheProductOfOwnedBalls) {
    auto scene = Start();
    UserData::BallGetList = {BallData(2), BallData(3)}; // 150 % each
    scene.ballThrow->HaveBallPointRateCheck();
    // The rates multiply, 1.5 × 1.5 = 2.25, and with no balls owned the product is 1, which leaves
    // the points unchanged.
    EXPECT_DOUBLE_EQ(scene.ballThrow->pointRate, 2.25);
    UserData::BallGetList.clear();
    scene.ballThrow->HaveBallPointRateCheck();
    EXPECT_DOUBLE_EQ(scene.ballThrow->pointRate, 1);
}

TEST_F(BallThrowTest, TheThirtyFirstBallInFlightComesFromANewPoolBall) {
    auto scene = Start();
    ASSERT_EQ(scene.ballThrow->BallCloneList.size(), 30u);
    // No frame runs between the throws, so no ball can finish its flight and be reused. The first
    // 30 use up the pool and the last one has to extend it.
    for (int i = 0; i < 31; ++i) scene.ballThrow->ThrowAction({0, 3, 0}, {0, 10, 0}, 1, false);
    EXPECT_EQ(scene.ballThrow->BallCloneList.size(), 31u);
    EXPECT_EQ(InFlight(*scene.ballThrow), 31);
}

TEST_F(BallThrowTest, ABallThatFallsBelowTheWorldLeavesThePool) {
    auto scene = Start();
    // Starts 0.1 above the limit without force. Gravity covers that in about 0.14 s, or 9 frames,
    // so 20 frames are plenty.
    scene.ballThrow->ThrowAction({0, 0, 0}, {0, -4.9f, 0}, 1, false);
    // A handle can still be asked after the ball is destroyed, where a raw pointer would dangle.
    Engine::Handle<Ball> thrown = scene.ballThrow->BallCloneList.front();
    Frames(20); // falls under gravity past -5
    EXPECT_EQ(scene.ballThrow->BallCloneList.size(), 29u);
    Frames(1);
    EXPECT_FALSE(thrown.IsAlive()); // and its object is gone with it
}

TEST_F(BallThrowTest, FlightEndsAfterFiveSeconds) {
    auto scene = Start();
    // With gravity the ball would drop over 120 units in 5 s and leave the pool before its time
    // ran out. The world is shared between tests, so the last line puts gravity back.
    Engine::Physics::World::Instance().SetGravity({0, 0, 0}); // it stays up for the whole flight
    scene.ballThrow->ThrowAction({0, 0, 0}, {0, 50, 0}, 1, false);
    Ball* ball = scene.ballThrow->BallCloneList.front().Get();
    // 299 frames are just under 5 s and 301 just over, so the end of the flight is caught to
    // within a frame on either side.
    Frames(299);
    EXPECT_TRUE(ball->IsMove);
    Frames(2);
    EXPECT_FALSE(ball->IsMove);
    EXPECT_FALSE(ball->GetGameObject()->GetActiveSelf());
    Engine::Physics::World::Instance().SetGravity({0, -9.81f, 0});
}

TEST_F(BallThrowTest, CupInRatesFlightAndBouncesAndPaysTheCupInPoint) {
    auto scene = Start();
    Cup* cup = scene.cups[0];
    // No frame runs after this throw, so the ball meets nothing except the contacts passed in
    // below.
    scene.ballThrow->ThrowAction({0, 0, 0}, {0, 30, 0}, 1, false);
    Ball* ball = scene.ballThrow->BallCloneList.front().Get();
    Engine::GameObject* floor = Engine::GameObject::Create("Floor");
    Engine::GameObject* wind = Engine::GameObject::Create("Wind");
    wind->SetTag("Gimmick");
    auto* windCollider = wind->AddComponent<Engine::BoxCollider>();
    windCollider->SetIsTrigger(true);
    for (int i = 0; i < 25; ++i) ball->OnTriggerEnter(*floor->AddComponent<Engine::BoxCollider>());
    ball->OnTriggerEnter(*windCollider); // a gimmick is no bounce
    EXPECT_EQ(ball->boundCount, 25);
    // Flight time and bounces must both be in place before the cup contact, because the rate is
    // worked out at that moment.
    ball->BallMoveTime = 2;
    const double before = Wallet::GamePoint;
    ball->OnTriggerEnter(*cup->collider);
    EXPECT_FLOAT_EQ(cup->ThrowPositionList()[0].BestRate(), 2.4f);
    EXPECT_FALSE(ball->IsMove);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint - before, GameController::CupInPoint(10, 1.1f, 1, 1, 2.4f));
    // Contacts after the cup-in change nothing.
    ball->OnTriggerEnter(*cup->collider);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint - before, GameController::CupInPoint(10, 1.1f, 1, 1, 2.4f));
}

// Pointer-driven throws: the interface camera maps the screen height to 10 units, so 1920 px is a full swipe.
class BallThrowInputTest : public BallThrowTest {
protected:
    void SetUp() override {
        BallThrowTest::SetUp();
        Engine::Input::Install();
        Engine::EventSystem::Install();
    }
    // Takes things down in the reverse order of SetUp, with the input systems gone before the
    // scene they act on.
    void TearDown() override {
        Engine::EventSystem::Uninstall();
        Engine::Input::Uninstall();
        BallThrowTest::TearDown();
    }
    // Gives the press, each move and the release a frame of their own, so a swipe lasts frames + 2
    // frames. Pointer y grows downward: going from 1500 to 600 is an upward swipe. The last move
    // already reaches toY, so the release adds no travel.
    void Swipe(float fromY, float toY, int frames) {
        Engine::Input::FeedPointerDown(540, fromY);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Engine::Input::FeedPointerMove(540,
                                           fromY + (toY - fromY) * static_cast<float>(i) / static_cast<float>(frames));
            Frames(1);
        }
        Engine::Input::FeedPointerUp(540, toY);
        Frames(1);
    }
    // A button covering the lower half of the screen.
    void AddButton() {
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::RectTransform>()->SetFillParent();
        Engine::GameObject* button = Engine::GameObject::Create("Button", canvas);
        auto* rect = button->AddComponent<Engine::RectTransform>();
        // Anchors count from the bottom while pointer y counts from the top, so the button takes
        // pointer y from 960 to 1920. The zero sizeDelta keeps it exactly on its anchors.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 0.5f};
        rect->sizeDelta = {0, 0};
        button->AddComponent<Engine::Image>();
        button->AddComponent<Engine::Button>();
    }
};

TEST_F(BallThrowInputTest, ASwipeThrowsAndASecondPressDuringTheReloadDoesNothing) {
    auto scene = Start();
    scene.player->canvasCamera = Engine::Camera::AddCanvasCamera(*scene.mainCamera->GetGameObject());
    Swipe(1500, 600, 6);
    Frames(1);
    EXPECT_EQ(InFlight(*scene.ballThrow), 1);
    const float afterThrow = scene.player->throwWaitTime;
    // A throw sets the wait counter back and it then counts up. Only about two frames, 0.03 s,
    // have passed since the release.
    EXPECT_LT(afterThrow, 0.1f);
    Swipe(1500, 600, 6); // still reloading: no drag, no throw, the reload runs on
    Frames(1);
    EXPECT_EQ(InFlight(*scene.ballThrow), 1);
    EXPECT_FALSE(scene.player->tapMoveCheck);
    // The second swipe and the extra frame take 9 frames, or 0.15 s. A growth above 0.1 s shows
    // that the ignored press did not restart the counter.
    EXPECT_GT(scene.player->throwWaitTime, afterThrow + 0.1f);
    Frames(180); // reloaded
    Swipe(1500, 600, 6);
    Frames(1);
    EXPECT_LT(scene.player->throwWaitTime, 0.1f); // thrown again
}

TEST_F(BallThrowInputTest, APressOverAButtonStartsNoDragButAReleaseOverOneStillThrows) {
    auto scene = Start();
    AddButton();
    Frames(1);
    Swipe(1800, 100, 4); // starts over the button
    Frames(1);
    EXPECT_EQ(InFlight(*scene.ballThrow), 0);
    // The first swipe threw nothing and so started no reload, which lets this one throw without a
    // wait. It runs downward, and its length counts all the same.
    Swipe(100, 1800, 4); // starts above it, released over it
    Frames(1);
    EXPECT_EQ(InFlight(*scene.ballThrow), 1);
}

// Only a swipe throws: a release closer than 4 % of the screen height (77 px of 1920) to where the swipe starts
// is a tap, whatever its duration, and neither throws nor counts a throw.
struct TapCase {
    const char* name;
    float travel; // px, straight up
    int frames;   // between press and release
    bool rest;    // the finger rests 0.3 s after travelling, then lets go where it rests
    bool throws;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class BallThrowTapTest : public BallThrowInputTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(BallThrowTapTest, OnlyASwipeThrows) {
    const TapCase& c = GetParam();
    auto scene = Start();
    Engine::Input::FeedPointerDown(540, 1500);
    Frames(1);
    for (int i = 1; i <= c.frames; ++i) {
        Engine::Input::FeedPointerMove(540, 1500 - c.travel * static_cast<float>(i) / static_cast<float>(c.frames));
        Frames(1);
    }
    // 30 frames are 0.5 s, well past the 0.3 s rest.
    if (c.rest) Frames(30);
    Engine::Input::FeedPointerUp(540, 1500 - c.travel);
    Frames(2);
    EXPECT_EQ(InFlight(*scene.ballThrow), c.throws ? 1 : 0);
    // The scene starts reloaded, with the counter at its maximum. A throw drops it below that, and
    // a tap must leave it there.
    EXPECT_EQ(scene.player->throwWaitTime < scene.player->throwWaitMax, c.throws) << "a tap starts no reload";
    EXPECT_FALSE(scene.player->tapMoveCheck);
}

// 70 and 90 px lie on either side of the 77 px limit. The two cases without travel differ only in
// duration, 1 and 40 frames. SwipeThenRest travels as far as Swipe, but the rest moves the start
// of the swipe to where the finger lies, so the release is 0 px away from it.
INSTANTIATE_TEST_SUITE_P(Releases, BallThrowTapTest,
                         ::testing::Values(TapCase{"QuickTap", 0, 1, false, false},
                                           TapCase{"LongPress", 0, 40, false, false},
                                           TapCase{"Wobble", 70, 3, false, false},
                                           TapCase{"SwipeThenRest", 600, 6, true, false},
                                           TapCase{"ShortSwipe", 90, 3, false, true},
                                           TapCase{"Swipe", 600, 6, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallThrowInputTest, ASwipeThatMissesPaysNothing) {
    auto scene = Start();
    const double before = Wallet::GamePoint;
    scene.mainCamera->GetTransform().SetEulerAngles({0, 180, 0}); // throw away from the cup
    Swipe(1500, 600, 6);
    // 330 frames are 5.5 s, longer than the 5 s a flight may last.
    Frames(330); // the flight times out
    EXPECT_EQ(InFlight(*scene.ballThrow), 0);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, before);
    // A cup on auto would pay by itself over these frames, so this also confirms that the
    // unchanged wallet comes from the miss.
    EXPECT_FALSE(scene.cups[0]->isAuto);
}

} // namespace

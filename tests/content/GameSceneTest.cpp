// The "Game" scene built from the built-in master data, played headless through the pointer.
#include "content/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/GameSceneLayout.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/storage/KeyValueStore.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/InhaleSkill.h"
#include "play/StageManager.h"
#include "play/ThrowPosition.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

// Counts the balls that enter the cup's trigger (attached next to the cup's own collider).
class CupInCounter : public Component {
public:
    int count = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.GetGameObject()->CompareTag("Ball")) ++count;
    }
};

struct SwipeSpec {
    float up;           // screen pixels upwards
    float side;         // screen pixels to the right
    int frames;         // frames from press to release
};

// The medium swipe the room layout is tuned for (content/README.md).
constexpr SwipeSpec Medium{1150, 0, 6};

class GameSceneTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Install();
        Input::Reset();
        KeyValueStore::Instance().DeleteAll();
        MstData::ResetToBuiltIn();
        UserData::ResetToStart();
        UserData::CupLevelList = {CupLevelMpo(1, 1)};   // a new player owns cup 1 at level 1
        GameController::ResetCounters();
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Frames(2);
        controller = GameController::instance;
        ASSERT_NE(controller, nullptr);
        cup1 = controller->stageManager->GetCupList().at(0);
        counter = cup1->collider->GetGameObject()->AddComponent<CupInCounter>();
    }
    void TearDown() override {
        Input::Reset();
        EngineFixture::TearDown();
    }

    // Presses at the lower middle of the screen, moves evenly for spec.frames frames and releases on the last.
    static void Swipe(const SwipeSpec& s) {
        const float x0 = 540, y0 = 1500;
        Input::FeedPointerDown(x0, y0);
        Frames(1);
        for (int i = 1; i <= s.frames; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(s.frames);
            if (i < s.frames) Input::FeedPointerMove(x0 + s.side * f, y0 - s.up * f);
            else Input::FeedPointerUp(x0 + s.side, y0 - s.up);
            Frames(1);
        }
    }

    // One throw, then the flight limit (5 s) and the rest of the reload: true when that throw scored.
    bool ThrowAndWait(const SwipeSpec& s) {
        const int before = counter->count;
        Swipe(s);
        Frames(5 * 60 + 10);
        return counter->count > before;
    }

    GameController* controller = nullptr;
    Cup* cup1 = nullptr;
    CupInCounter* counter = nullptr;
};

TEST_F(GameSceneTest, MediumSwipeScoresRatesThePositionAndStartsAutomaticIncome) {
    LogCapture log;
    ASSERT_FALSE(cup1->isAuto);
    const double before = GameController::GamePoint;

    Swipe(Medium);
    int frames = 0;
    while (counter->count == 0 && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(counter->count, 1) << "the tuned swipe must land";

    const ThrowPosition& position = cup1->ThrowPositionList().at(0);
    const float rate = position.BestRate();
    // A first cup-in always improves the position: 1.2 + 0.1 x flight seconds (+ 1 per 20 bounces).
    EXPECT_NEAR(rate, 1.2f + 0.1f * static_cast<float>(frames) / 60.0f, 0.03f);
    EXPECT_EQ(GameController::GamePoint - before,
              controller->GetCupInPoint(cup1->BasePoint, cup1->PointRate, cup1->GetThisLevel(), rate));
    EXPECT_TRUE(cup1->isAuto);
    EXPECT_EQ(cup1->highScoreRate, rate);

    // Automatic income: one payout of getPointValue every autoTimeMax seconds, and nothing else comes in.
    const double afterCupIn = GameController::GamePoint;
    const int interval = cup1->autoTimeMax;
    Frames(60 * interval * 3 + 30);
    EXPECT_DOUBLE_EQ(GameController::GamePoint - afterCupIn, 3 * cup1->getPointValue);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(GameSceneTest, SweepOfLengthsAndSpeedsLandsSomeAndMissesSome) {
    int hits = 0, misses = 0;
    for (float up : {700.0f, 1050.0f, 1150.0f, 1250.0f, 1700.0f})
        for (int frames : {4, 6, 9}) {
            if (ThrowAndWait({up, 0, frames})) ++hits;
            else ++misses;
        }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

TEST_F(GameSceneTest, WildSwipesNeverLeaveTheRoom) {
    const Content::RoomLayout room = Content::GameRoomLayout(1);
    const Vector3 o = Content::RoomOrigin(1);
    const float r = Content::GameBall.radius;
    for (SwipeSpec s : {SwipeSpec{1920, -1000, 1}, SwipeSpec{1920, 0, 1}, SwipeSpec{1920, 1000, 1},
                        SwipeSpec{1400, 700, 2}, SwipeSpec{-400, 300, 1}}) {
        SCOPED_TRACE(s.side);
        Swipe(s);
        for (int f = 0; f < 5 * 60 + 10; ++f) {
            Frames(1);
            for (const Handle<Ball>& h : controller->ballThrow->BallCloneList) {
                Ball* b = h.Get();
                if (!b || !b->IsMove) continue;
                const Vector3 p = b->GetTransform().GetPosition() - o;
                ASSERT_GT(p.x, -room.width / 2 - r);
                ASSERT_LT(p.x, room.width / 2 + r);
                ASSERT_GT(p.y, -r);
                ASSERT_LT(p.y, room.height + r);
                ASSERT_GT(p.z, -room.depth / 2 - r);
                ASSERT_LT(p.z, room.depth / 2 + r);
            }
        }
    }
}

TEST_F(GameSceneTest, EveryCupOfTheMasterIsWiredToItsRoom) {
    const auto& cups = controller->stageManager->GetCupList();
    ASSERT_EQ(cups.size(), MstData::CupMsts.size());
    ASSERT_EQ(controller->stageManager->stageList.size(), MstData::CupMsts.size());
    for (std::size_t i = 0; i < cups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cups[i]->cupId, static_cast<int>(i) + 1);
        ASSERT_NE(cups[i]->collider, nullptr);
        EXPECT_TRUE(cups[i]->collider->GetIsTrigger());
        EXPECT_EQ(cups[i]->collider->GetGameObject()->GetTag(), "CupIn");
        ASSERT_NE(cups[i]->inhaleSkill, nullptr);
        EXPECT_EQ(cups[i]->inhaleSkill->GetGameObject()->GetTag(), "Gimmick");
        EXPECT_EQ(cups[i]->cameraPosition.size(), cups[i]->ThrowPositionList().size());
        EXPECT_EQ(cups[i]->rotateAngle.size(), cups[i]->cameraPosition.size());
    }
    // Owned from the start: cup 1 only; decorations 2 and 4 shown, every stage object hidden.
    EXPECT_TRUE(cups[0]->GetActive());
    EXPECT_FALSE(cups[1]->GetActive());
    EXPECT_EQ(controller->stageManager->GetStageObjeList().size(), MstData::StageObjeMst.size());
    EXPECT_EQ(controller->stageManager->GetDecorationObjeList().size(), MstData::DecorationObjeMst.size());
    EXPECT_EQ(controller->stageManager->ActiveObjectCount(), 0);
    EXPECT_EQ(controller->stageManager->ActiveDecorationObjectCount(), 2);
    for (const char* path : {"Canvas/Header/GamePointText", "Canvas/Header/MemoryPointText",
                             "Canvas/Footer/ShopButton", "Main Camera/BallModel/BallOriginal"})
        EXPECT_NE(GameObject::FindIncludingInactive(path), nullptr) << path;
    EXPECT_NE(GameObject::FindWithTag("MainCamera"), nullptr);
}

TEST_F(GameSceneTest, AMinuteOfThrowsLogsNoError) {
    LogCapture log;
    for (int i = 0; i < 15; ++i) {
        Swipe({900.0f + 60.0f * static_cast<float>(i % 7), -120.0f + 40.0f * static_cast<float>(i % 5), 4 + i % 5});
        Frames(4 * 60 - 6);
    }
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

} // namespace

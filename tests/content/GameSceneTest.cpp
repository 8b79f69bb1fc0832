// The "Game" scene built from the built-in master data, played headless through the pointer.
#include "content/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/GameSceneLayout.h"
#include "data/MstData.h"
#include "data/ThrowPositionMst.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/Ball.h"
#include "play/BallThrow.h"
#include "play/CameraMove.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "progression/GameProgressSteps.h"
#include "play/InhaleSkill.h"
#include "play/PointGetEffect.h"
#include "play/StageManager.h"
#include "play/ThrowPosition.h"
#include "play/WorldEffectManager.h"
#include "presentation/DoubleExtensions.h"
#include "progression/PointGetVideoManager.h"
#include "state/Wallet.h"
#include "tests/content/ThrowSandbox.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/NewPlayer.h"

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

struct SwipeGesture {
    float up;   // screen pixels upwards
    float side; // screen pixels to the right
    int frames; // frames from press to release
};

// The swipe the room layout is tuned for (content/README.md): 30 % of the screen straight up in 8 frames.
constexpr SwipeGesture Tuned{Content::TunedSwipePixels, 0, 8};

class GameSceneTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Install();
        Input::Reset();
        TestSupport::StartAsNewPlayer();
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

    // Presses at the lower middle of the screen, moves evenly for s.frames frames and releases on the last.
    static void Swipe(const SwipeGesture& s) {
        const float x0 = 540, y0 = 1500;
        Input::FeedPointerDown(x0, y0);
        Frames(1);
        for (int i = 1; i <= s.frames; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(s.frames);
            if (i < s.frames)
                Input::FeedPointerMove(x0 + s.side * f, y0 - s.up * f);
            else
                Input::FeedPointerUp(x0 + s.side, y0 - s.up);
            Frames(1);
        }
    }

    // One throw, then the flight limit (5 s) and the rest of the reload: true when that throw scored.
    bool ThrowAndWait(const SwipeGesture& s) {
        const int before = counter->count;
        Swipe(s);
        Frames(5 * 60 + 10);
        return counter->count > before;
    }

    GameController* controller = nullptr;
    Cup* cup1 = nullptr;
    CupInCounter* counter = nullptr;
};

TEST_F(GameSceneTest, TheTunedSwipeScoresRatesThePositionAndStartsAutomaticIncome) {
    LogCapture log;
    ASSERT_FALSE(cup1->isAuto);
    const double before = Wallet::GamePoint;

    Swipe(Tuned);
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
    // The points grow by exactly what the ball asks for: one addition to the counter.
    EXPECT_EQ(Wallet::GamePoint,
              before + controller->GetCupInPoint(cup1->defaultPoint, cup1->PointRate, cup1->GetThisLevel(), rate));
    EXPECT_TRUE(cup1->isAuto);
    EXPECT_EQ(cup1->highScoreRate, rate);

    // Automatic income: one payout of getPointValue every autoTimeMax seconds, and nothing else comes in.
    const double afterCupIn = Wallet::GamePoint;
    const int interval = cup1->autoTimeMax;
    Frames(60 * interval * 3 + 30);
    EXPECT_GT(cup1->getPointValue, 0);
    EXPECT_EQ(Wallet::GamePoint, afterCupIn + cup1->getPointValue + cup1->getPointValue + cup1->getPointValue);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The 5 x 3 x 5 small variations of the tuned swipe (length +-10 %, +-1 frame, +-40 px sideways) through the
// pointer from both throw positions of cup 1: most land, from the yawed second position (whose straight swipe
// veers on the tilted interface plane) too.
TEST_F(GameSceneTest, TunedSwipeVariationsMostlyLandFromEachPosition) {
    std::vector<ThrowPositionData> positions;
    for (const ThrowPositionMst& row : MstData::ThrowPositionMsts)
        if (row.CupId == 1) positions.emplace_back(row.Id, 1.0f);
    ASSERT_GE(positions.size(), 2u);
    UserData::ThrowPositionDataList = positions;
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
    Frames(2);
    controller = GameController::instance;
    cup1 = controller->stageManager->GetCupList().at(0);
    counter = cup1->collider->GetGameObject()->AddComponent<CupInCounter>();

    for (int position = 0; position < 2; ++position) {
        SCOPED_TRACE(position + 1);
        if (position == 1) {
            controller->cameraMove->CameraRotateRight();
            Frames(1);
            ASSERT_EQ(cup1->CameraPositionId, 1);
        }
        int hits = 0;
        for (float lf : {0.9f, 0.95f, 1.0f, 1.05f, 1.1f})
            for (int df : {-1, 0, 1})
                for (float side : {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f})
                    hits += ThrowAndWait({Tuned.up * lf, side, Tuned.frames + df});
        RecordProperty("hitsFromPosition" + std::to_string(position + 1), hits);
        EXPECT_GE(hits, 50) << hits << "/75";
    }
}

// The feedback the cup gives: the floating amount with the bounce count, the world effect at the cup, the
// gauge that appears with automatic income and fills towards each payout, and the payout's flash.
TEST_F(GameSceneTest, ACupInAndItsPayoutsShowTheirFeedback) {
    ASSERT_NE(cup1->gaugeParent, nullptr);
    EXPECT_FALSE(cup1->gaugeParent->GetGameObject()->GetActiveSelf()) << "no gauge before the cup pays";
    Swipe(Tuned);
    for (int f = 0; f < 300 && counter->count == 0; ++f) Frames(1);
    ASSERT_EQ(counter->count, 1);

    ASSERT_EQ(cup1->pointGetEffectList.size(), 1u);
    PointGetEffect* amount = cup1->pointGetEffectList[0];
    EXPECT_TRUE(amount->GetGameObject()->GetActiveInHierarchy());
    EXPECT_EQ(amount->GetGameObject()->GetTransform().GetParent(), &cup1->gaugeParent->GetTransform());
    EXPECT_EQ(amount->pointValueText->text,
              DoubleExtensions::ToReadableString(controller->GetCupInPoint(cup1->defaultPoint, cup1->PointRate,
                                                                           cup1->GetThisLevel(), cup1->highScoreRate)));
    ASSERT_NE(amount->boundCountText, nullptr);
    EXPECT_FALSE(amount->boundCountText->text.empty());
    WorldEffectManager* effects = controller->worldEffectManager.Get();
    ASSERT_EQ(effects->cupEffectList.size(), 1u);
    EXPECT_TRUE(effects->cupEffectList[0].Get()->GetActiveSelf());
    EXPECT_FALSE(effects->boundEfList.empty()) << "the ball touched the cup before it dropped in";

    EXPECT_TRUE(cup1->gaugeParent->GetGameObject()->GetActiveSelf());
    EXPECT_EQ(cup1->autoGetPointText->text, DoubleExtensions::ToReadableString(cup1->getPointValue));
    const int interval = 60 * cup1->autoTimeMax;
    EXPECT_LT(cup1->timeImage->GetFillAmount(), 0.05f);
    Frames(interval / 2);
    EXPECT_NEAR(cup1->timeImage->GetFillAmount(), 0.5f, 0.05f);

    // The payout: the gauge starts again from empty and the flash shows for its 0.6 s run, then hides.
    int frames = 0;
    while (!cup1->autoGetEf->GetActiveSelf() && frames++ < interval) Frames(1);
    ASSERT_TRUE(cup1->autoGetEf->GetActiveSelf());
    EXPECT_LT(cup1->timeImage->GetFillAmount(), 0.05f);
    Frames(40);
    EXPECT_FALSE(cup1->autoGetEf->GetActiveSelf());
    // By now (more than 1.2 s after the cup-in) the floating amount and the world effect have ended.
    EXPECT_FALSE(amount->GetGameObject()->GetActiveSelf());
    EXPECT_FALSE(effects->cupEffectList[0].Get()->GetActiveSelf());
}

// The skills' looks at the cup, the hourly offer's marker and dialog, the failure dialog and the debug panel.
TEST_F(GameSceneTest, SkillEffectsOffersFailureDialogAndDebugPanelHaveTheirContent) {
    ASSERT_NE(cup1->airFlowEffect, nullptr);
    ASSERT_NE(cup1->boostEffect, nullptr);
    EXPECT_FALSE(cup1->airFlowEffect->GetActiveSelf());
    cup1->InhaleSkillStart(5);
    EXPECT_TRUE(cup1->airFlowEffect->GetActiveSelf());
    cup1->InhaleSkillEnd();
    EXPECT_FALSE(cup1->airFlowEffect->GetActiveSelf());
    cup1->BoostSkillEffectActive(true);
    EXPECT_TRUE(cup1->boostEffect->GetActiveSelf());
    cup1->BoostSkillEffectActive(false);

    PointGetVideoManager* offer = GameProgressSteps::Of(controller)->pointGetVideoDialog.Get();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->modelTrackingUis.size(), controller->stageManager->GetCupList().size());
    Wallet::SecondGamePoint = 2;
    Wallet::VideoTicket = 1;
    offer->modelTrackingUis[0]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(offer->myDialog->GetActiveSelf());
    EXPECT_EQ(offer->getPointText->text, DoubleExtensions::ToReadableString(7200));
    EXPECT_TRUE(offer->useTicketButton->GetActiveSelf());
    EXPECT_FALSE(offer->shopMoveButton->GetActiveSelf());
    EXPECT_EQ(offer->ticketValueText->text, "1");

    ASSERT_NE(controller->failureDialog, nullptr);
    EXPECT_FALSE(controller->failureDialog->GetActiveSelf());
    const Transform* message = controller->failureDialog->GetTransform().Find("Body/MessageText");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetGameObject()->GetComponent<Text>()->text.find("通信"), std::string::npos);

    // The debug panel: hidden on an ordinary account; its buttons reach the controller.
    EXPECT_FALSE(controller->debugParent->GetActiveSelf());
    controller->debugParent->SetActive(true);
    EXPECT_FALSE(controller->debugUis->GetActiveSelf());
    GameObject::Find("Canvas/DebugParent/DebugButton")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(controller->debugUis->GetActiveSelf());
    const double before = Wallet::GamePoint;
    GameObject::Find("Canvas/DebugParent/DebugUis/GamePointAddButton")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(Wallet::GamePoint, before + 1.3e15);
    ASSERT_NE(controller->ballThrow->powerChangeInputField, nullptr);
    controller->ballThrow->powerChangeInputField->SetText("6");
    GameObject::Find("Canvas/DebugParent/DebugUis/ThrowPower/PowerApplyButton")
        ->GetComponent<Button>()
        ->onClick.Invoke();
    EXPECT_FLOAT_EQ(controller->ballThrow->ballThrowPower, 6 + 4 / 100.0f * 7);
}

// Straight swipes from the first throw position, through the pointer as a player makes them: every duration
// from 4 to 15 frames (0.07 to 0.25 s) has a length that lands, and the grid of 20 % to 60 % of the screen
// height by four durations lands some and misses some.
TEST_F(GameSceneTest, EverySwipeSpeedHasALengthThatLandsAndTheGridLandsSomeAndMissesSome) {
    for (int frames = 4; frames <= 15; ++frames) {
        // From the tuned length outwards, a tenth of the screen height at a time.
        bool landed = false;
        for (float up : {Tuned.up, Tuned.up - 192, Tuned.up + 192, Tuned.up - 384, Tuned.up + 384})
            if ((landed = ThrowAndWait({up, 0, frames}))) break;
        EXPECT_TRUE(landed) << frames << " frames";
    }
    int hits = 0;
    std::string pattern;
    for (int frames : ThrowSandbox::GridFrames) {
        for (float up : ThrowSandbox::GridLengths) {
            const bool in = ThrowAndWait({up, 0, frames});
            hits += in;
            pattern += in ? 'X' : '.';
        }
        pattern += ' ';
    }
    RecordProperty("gridLandings", hits);
    EXPECT_GE(hits, 3) << pattern;
    EXPECT_LE(hits, 14) << pattern;
}

TEST_F(GameSceneTest, WildSwipesNeverLeaveTheRoom) {
    const Content::RoomLayout room = Content::GameRoomLayout(1);
    const Vector3 o = Content::RoomOrigin(1);
    const float r = Content::GameBall.radius;
    for (SwipeGesture s : {SwipeGesture{1920, -1000, 1}, SwipeGesture{1920, 0, 1}, SwipeGesture{1920, 1000, 1},
                        SwipeGesture{1400, 700, 2}, SwipeGesture{-400, 300, 1}}) {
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
    for (const char* path : {"Canvas/Header/GamePointText", "Canvas/Header/MemoryPointText", "Canvas/Footer/ShopButton",
                             "Main Camera/BallModel/BallOriginal"})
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

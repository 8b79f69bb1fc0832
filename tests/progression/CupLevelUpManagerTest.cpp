// Cup level-up: the quick target, the rows, hold-to-repeat with its sound throttle, and the pooled effect.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/EffectBase.h"
#include "progression/CupLevelUpManager.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

using Engine::GameObject;
using PlayTest::OwnCups;

// In the sprite lists Off stands first and On second. The tests tell the two states apart by the
// sprite names "ButtonOff" and "Button".
const ShopSprite Off{"ButtonOff", {0.5f, 0.5f, 0.5f}};
const ShopSprite On{"Button", {0.4f, 0.8f, 0.4f}};

class CupLevelUpManagerTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Engine::AudioBackend::SetCurrent(&audio);
    }
    void TearDown() override {
        PlayFixture::TearDown();
        // The recorder is a member of this fixture, so the global pointer must not outlive it.
        Engine::AudioBackend::SetCurrent(nullptr);
    }

    // The scene with rows, the quick button's labels and the effect; Start runs in the first frame.
    CupLevelUpManager* Start(double points) {
        scene = PlayTest::BuildPlayScene(5);
        CupLevelUpManager* m = scene.cupLevelUp;
        GameObject* page = GameObject::Create("LevelUpPage");
        m->levelUpNodeParent = GameObject::Create("Rows", page);
        m->levelUpNode = [](GameObject* parent) {
            GameObject* row = GameObject::Create("LevelUpNode", parent);
            auto* node = row->AddComponent<LevelUpNode>();
            node->costText = GameObject::Create("Cost", row)->AddComponent<Engine::Text>();
            node->levelText = GameObject::Create("Level", row)->AddComponent<Engine::Text>();
            node->nameText = GameObject::Create("Name", row)->AddComponent<Engine::Text>();
            node->upButtonImage = GameObject::Create("Up", row)->AddComponent<Engine::Image>();
            node->upButtonSpriteList = {Off, On};
            return row;
        };
        GameObject* quick = GameObject::Create("QuickLevelUpButton", page);
        m->quickLevelUpButtonImage = quick->AddComponent<Engine::Image>();
        m->quickLevelUpCostText = GameObject::Create("Cost", quick)->AddComponent<Engine::Text>();
        m->quickLevelUpLevelText = GameObject::Create("Level", quick)->AddComponent<Engine::Text>();
        m->levelUpButtonSpriteList = {Off, On};
        m->levelUpEffectParent = page;
        m->levelUpEffect = [](GameObject* parent) {
            GameObject* o = GameObject::Create("LevelUpEffect", parent);
            auto* e = o->AddComponent<EffectBase>();
            auto* animator = o->AddComponent<Engine::Animator>();
            auto controller = std::make_shared<Engine::AnimatorController>();
            // One run of the effect lasts 0.5 s. This length decides how many effects the pool
            // needs while the button is held.
            controller->State("Run", 0.5f);
            animator->SetController(controller);
            e->effectAnimator = animator;
            o->SetActive(false);
            return o;
        };
        // The manager's Start builds the rows in this frame, so all factories, labels and sprite
        // lists must be assigned before it.
        Frames(1);
        Wallet::GamePoint = points;
        // The points were written directly after the first frame, so target, labels and sprites
        // are brought in line with them here.
        m->Redraw();
        return m;
    }
    // Cup ids begin at 1 and the list at 0. The id must belong to a cup in the scene, as the index
    // is not checked.
    int Level(int cupId) const { return scene.cups[static_cast<std::size_t>(cupId - 1)]->GetThisLevel(); }
    // Counts level-up sounds since the recorder was made, so a test that wants its own share takes
    // a difference. Each match adds 1 through the bool.
    std::size_t LevelUpSounds() const {
        std::size_t n = 0;
        for (const auto& p : audio.GetPlayed()) n += p.clip == "SE_LevelUp";
        return n;
    }

    PlayTest::PlayScene scene;
    Engine::NullAudioBackend audio;
};

// Builds its own scene instead of calling Start, so no rows, labels or effect are wired and the
// manager must cope without them.
TEST_F(CupLevelUpManagerTest, TheQuickTargetIsTheCheapestAffordableCupAndTurnsPositiveWhenPointsGrow) {
    UserData::CupLevelList = {CupLevelMpo(1, 1), CupLevelMpo(3, 1)}; // both cost 10 × 1.1 = 11
    auto scene = PlayTest::BuildPlayScene(3);
    Frames(1);                                             // 1 point: not affordable
    EXPECT_EQ(scene.cupLevelUp->lowCostLevelUpId, -1 * 1); // the earlier cup on equal costs, negated
    Wallet::AddGamePoint(20);
    Frames(1); // the level-up check of the frame
    EXPECT_EQ(scene.cupLevelUp->lowCostLevelUpId, 1);
    // The frame's check has used up the request that came with the added points.
    EXPECT_FALSE(Wallet::levelUpCheclFlag);
    scene.cupLevelUp->TapQuickLevelUpButton();
    EXPECT_EQ(scene.cups[0]->GetThisLevel(), 2);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 21 - 11);
    // Cup 1 at level 2 costs 10 × 1.1 × 1.1 = 12.1, so cup 3 at 11 takes over. The sign is
    // negative because 21 - 11 leaves 10.
    EXPECT_EQ(scene.cupLevelUp->lowCostLevelUpId, -3); // cup 3 (11) is now cheapest, 10 points are not enough
}

TEST_F(CupLevelUpManagerTest, TheQuickTargetIsTheCheapestOwnedCupAndTheEarlierOneOnATie) {
    // Built-in cups: 1 and 3 grow by 1.1 a level, 2 by 1.3; one row per cup master row, shown while owned.
    UserData::CupLevelList = {{1, 1}, {2, 1}, {3, 1}};
    CupLevelUpManager* m = Start(1000);
    EXPECT_EQ(m->lowCostLevelUpId, 1) << "cups 1 and 3 both cost 11";
    EXPECT_NEAR(m->lowestCost, 11, 1e-4);
    // Rows exist for all five cups and those not owned are only hidden, so an index into the list
    // is always the cup id minus 1.
    ASSERT_EQ(m->levelUpNodeList.size(), 5u);
    EXPECT_TRUE(m->levelUpNodeList[2]->GetGameObject()->GetActiveSelf());
    EXPECT_FALSE(m->levelUpNodeList[3]->GetGameObject()->GetActiveSelf()) << "cup 4 is not owned";
    EXPECT_EQ(m->levelUpNodeList[1]->costText->text, "13");
    EXPECT_EQ(m->quickLevelUpButtonImage->sprite, "Button");

    UserData::CupLevelList = {{1, 3}, {2, 1}, {3, 1}};
    // The owned list was replaced directly, so the search has to be asked for.
    m->Redraw();
    EXPECT_EQ(m->lowCostLevelUpId, 3) << "cup 1 now costs 13.3, cup 3 still 11";
}

TEST_F(CupLevelUpManagerTest, EveryCupAtItsLimitLeavesNothingToLevel) {
    UserData::CupLevelList = {{1, 10}}; // cup 1's limit
    // With this many points, price cannot be why nothing is offered; only the level limit can.
    CupLevelUpManager* m = Start(1e9);
    // Cup 1 also gives -1 when it is merely too expensive, so the MAX label below is what shows
    // the limit.
    EXPECT_EQ(m->lowCostLevelUpId, -1);
    EXPECT_EQ(m->quickLevelUpButtonImage->sprite, "ButtonOff");
    EXPECT_EQ(m->levelUpNodeList[0]->costText->text, "MAX");
    EXPECT_EQ(m->levelUpNodeList[0]->upButtonImage->sprite, "ButtonOff");
    m->OnClickDownQuickLevelUpButton();
    // Half a second of holding, longer than the 0.3 s repeat, so a hold that had wrongly begun
    // would show.
    Frames(30);
    EXPECT_FALSE(m->isPressed);
    EXPECT_EQ(Level(1), 10);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 1e9);
}

TEST_F(CupLevelUpManagerTest, AnUnaffordableTargetTurnsAffordableWhenThePointsGrow) {
    UserData::CupLevelList = {{1, 5}, {2, 1}}; // cup 1 costs 16.1, cup 2 costs 13
    CupLevelUpManager* m = Start(5);
    EXPECT_EQ(m->lowCostLevelUpId, -2) << "the cheapest cup, negated: not affordable";
    EXPECT_EQ(m->quickLevelUpButtonImage->sprite, "ButtonOff");
    m->OnClickDownQuickLevelUpButton();
    EXPECT_FALSE(m->isPressed) << "holding does not start";

    // A row tap that is not affordable changes nothing, but still searches, redraws and plays the effect.
    m->levelUpNodeList[1]->LevelUpButtonTap();
    EXPECT_EQ(Level(2), 1);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 5);
    EXPECT_EQ(m->levelUpEffectList.size(), 1u);

    // 5 + 10 = 15 covers cup 2 at 13 but not cup 1 at 16.1, so the target stays the same and only
    // its sign changes.
    Wallet::AddGamePoint(10); // the controller re-checks in its next frame
    Frames(1);
    EXPECT_EQ(m->lowCostLevelUpId, 2);
    EXPECT_EQ(m->quickLevelUpButtonImage->sprite, "Button");
    EXPECT_EQ(m->levelUpNodeList[1]->upButtonImage->sprite, "Button");
}

TEST_F(CupLevelUpManagerTest, HoldingRepeatsEveryThreeTenthsFollowingTheCheapestCupAndThrottlesTheSound) {
    UserData::CupLevelList = {{1, 1}, {2, 1}};
    CupLevelUpManager* m = Start(100000);
    // Taken before the press, so that only sounds from this hold are counted.
    const std::size_t soundsBefore = LevelUpSounds();
    m->OnClickDownQuickLevelUpButton();
    EXPECT_EQ(Level(1), 2) << "one level-up on the press";
    int levelUps = 1, frames = 0;
    int previous = Level(1) + Level(2);
    std::vector<int> at;
    while (frames < 60) { // one second of holding
        Frames(1);
        ++frames;
        const int now = Level(1) + Level(2);
        // Notes the frame of each repeat; the press itself came before the loop and is not in the
        // list.
        if (now != previous) at.push_back(frames);
        levelUps += now - previous;
        previous = now;
    }
    m->OnClickUpQuickLevelUpButton();
    // Repeats fall near frames 19, 38 and 57, so 60 frames hold three of them besides the press.
    EXPECT_EQ(levelUps, 4) << "the press, then one every 0.3 s";
    ASSERT_GE(at.size(), 2u);
    EXPECT_NEAR(at[1] - at[0], 19, 1) << "0.3 s of 1/60 s frames, then the frame that repeats";
    EXPECT_EQ(Level(2), 2) << "cup 1 at level 3 costs 13.3: the repeat moved on to cup 2";
    // Level-ups come at about 0, 0.32, 0.63 and 0.95 s. The second and fourth follow a sound by
    // less than 0.5 s and stay silent.
    EXPECT_EQ(LevelUpSounds() - soundsBefore, 2u) << "at most once every 0.5 s";
    // At 0.32 s the first effect still runs, so a second is made. By 0.63 s the first has ended
    // and is used again.
    EXPECT_LE(m->levelUpEffectList.size(), 2u) << "effects are reused once their run ended";

    // A full second without a press, enough for three repeats if the release had not ended the
    // hold.
    Frames(60);
    EXPECT_EQ(Level(1) + Level(2), previous) << "released: no more level-ups";
}

} // namespace

// The header of the real Game scene shows the counters as they stand after each thing that changes them.
#include "content/HeaderScreen.h"

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "play/Cup.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/DoubleExtensions.h"
#include "presentation/Localization.h"
#include "state/Wallet.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/NewPlayer.h"

namespace {

using namespace Engine;

// Loads the Game scene as a new player gets it, changes points, income and the two other
// currencies, and compares the text under Canvas/Header with the values expected. The first cup of
// the stage drives points and income, while the last step goes through the stage manager and the
// wallet. A frame runs between a change and its reading, and the steps build on each other, so
// their order matters.
class HeaderScreenTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TestSupport::StartAsNewPlayer();
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Frames(2);
        cup = GameController::instance->stageManager->GetCupList().at(0);
    }
    static std::string Shown(const std::string& name) {
        GameObject* header = GameObject::Find("Canvas/Header");
        return header->FindChild(name)->GetComponent<Text>()->text;
    }
    // Formats the expected text with the same localized pattern and number shortening, so the
    // comparison does not depend on the language in use.
    static std::string PerSecond(double value) {
        return Format::String(Localization::GetText("header.persecond"), DoubleExtensions::ToReadableString(value));
    }

    Cup* cup = nullptr;
};

TEST_F(HeaderScreenTest, EveryCounterIsShownAfterWhatChangesIt) {
    EXPECT_EQ(Shown("GamePointText"), "1");
    EXPECT_EQ(Shown("SecondPointText"), PerSecond(0));

    cup->GetPoint(1500, 2); // a cup-in's payout
    Frames(1);
    // A new player starts with 1 point, so the total is 1 + 1500 = 1501; the second argument of
    // GetPoint has no part in it.
    EXPECT_EQ(Shown("GamePointText"), DoubleExtensions::ToReadableString(1501));

    cup->SetAutoGetPoint(cup->BasePoint); // the first rating starts the cup's automatic income
    Frames(1);
    // Without an income above zero, the next check would also accept the starting text,
    // PerSecond(0).
    ASSERT_GT(Wallet::SecondGamePoint, 0);
    EXPECT_EQ(Shown("SecondPointText"), PerSecond(Wallet::SecondGamePoint));

    const double before = Wallet::SecondGamePoint;
    cup->CupLevelUp();
    Frames(1);
    ASSERT_GT(Wallet::SecondGamePoint, before) << "a level pays more per second";
    EXPECT_EQ(Shown("SecondPointText"), PerSecond(Wallet::SecondGamePoint));
    // Read from the wallet instead of a fixed number, so the check holds whatever the level-up
    // does to the points.
    EXPECT_EQ(Shown("GamePointText"), DoubleExtensions::ToReadableString(Wallet::GamePoint));

    GameController::instance->stageManager->MemoryPointAdd(4); // what a claim's success pays
    Wallet::Diamond = 35;                                      // what a server answer sets
    Frames(1);
    EXPECT_EQ(Shown("MemoryPointText"), "4");
    EXPECT_EQ(Shown("DiamondText"), "35");
}

} // namespace

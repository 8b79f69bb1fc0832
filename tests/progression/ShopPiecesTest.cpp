// The pieces every shop uses: the sliding tab bar, the confirmation dialog and the counting label.
#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/BuyCheck.h"
#include "progression/DiamondTextSet.h"
#include "progression/UtilityTabManager.h"
#include "state/Wallet.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

using Engine::GameObject;

class ShopPiecesTest : public PlayTest::PlayFixture {};

// The pointers are borrowed: the scene owns the objects. pages is indexed from 0 while the bar
// counts tabs from 1, so tab 3 shows pages[2].
struct TabBar {
    UtilityTabManager* bar = nullptr;
    Engine::RectTransform* marker = nullptr;
    std::vector<GameObject*> pages;
};

// Puts the tabs 100 units apart, so the marker's x tells which tab it stands on: 0 for tab 1, 100
// for tab 2, 200 for tab 3. Initialize comes last because the bar needs its marker image and both
// lists filled by then.
TabBar MakeTabBar(int tabs) {
    TabBar t;
    GameObject* root = GameObject::Create("Tabs");
    t.bar = root->AddComponent<UtilityTabManager>();
    GameObject* marker = GameObject::Create("Slider", root);
    t.marker = marker->AddComponent<Engine::RectTransform>();
    t.bar->sliderImage = marker->AddComponent<Engine::Image>();
    for (int i = 0; i < tabs; ++i) {
        GameObject* tab = GameObject::Create("Tab" + std::to_string(i + 1), root);
        tab->AddComponent<Engine::RectTransform>()->anchoredPosition = {100.0f * static_cast<float>(i), 0};
        t.bar->tabList.push_back(tab);
        GameObject* page = GameObject::Create("Page" + std::to_string(i + 1), root);
        t.bar->tabItemList.push_back(page);
        t.pages.push_back(page);
    }
    t.bar->Initialize();
    return t;
}

TEST_F(ShopPiecesTest, TabSlideTakesATenthPerStepAndSwitchesThePageOnlyAtItsEnd) {
    TabBar t = MakeTabBar(3);
    EXPECT_TRUE(t.pages[0]->GetActiveSelf());
    EXPECT_FALSE(t.pages[2]->GetActiveSelf());

    t.bar->SelectTab(3);
    EXPECT_EQ(t.bar->nowPage, 3);
    EXPECT_FLOAT_EQ(t.bar->tabMoveTimeSetting, 0.2f);
    t.bar->SelectTab(2); // during the slide: ignored
    EXPECT_EQ(t.bar->nowPage, 3);

    int frames = 0;
    Engine::Vector2 halfway;
    // The limit of 100 frames turns a slide that never ends into a failed check instead of a hang.
    while (t.bar->IsSliding() && frames < 100) {
        Frames(1, 0.05);
        t.bar->TabUpdate();
        // Two frames of 0.05 s are 0.1 s of the 0.2 s slide, so the marker should be halfway
        // between x 0 and x 200.
        if (++frames == 2) halfway = t.marker->anchoredPosition;
        if (t.bar->IsSliding()) {
            EXPECT_TRUE(t.pages[0]->GetActiveSelf()) << "frame " << frames;
        }
    }
    EXPECT_NEAR(halfway.x, 100, 1) << "linear: half the time, half the way";
    EXPECT_GE(frames, 5) << "0.2 s at 0.05 s a frame, then the frame that ends it";
    EXPECT_LE(frames, 6);
    EXPECT_FLOAT_EQ(t.marker->anchoredPosition.x, 200);
    EXPECT_FALSE(t.pages[0]->GetActiveSelf());
    EXPECT_TRUE(t.pages[2]->GetActiveSelf());

    t.bar->SelectTab(3); // the current page: nothing starts
    EXPECT_FALSE(t.bar->IsSliding());
    t.bar->SetTab(2); // a jump, no slide
    EXPECT_TRUE(t.pages[1]->GetActiveSelf());
    EXPECT_FLOAT_EQ(t.marker->anchoredPosition.x, 100);
}

TEST_F(ShopPiecesTest, BuyCheckShowsThePriceOnlyWhenGivenAndRunsItsActionOnce) {
    GameObject* dialog = GameObject::Create("BuyCheckDialog");
    auto* check = dialog->AddComponent<BuyCheck>();
    check->dialog = dialog;
    check->itemNameText = GameObject::Create("Name", dialog)->AddComponent<Engine::Text>();
    check->priceParent = GameObject::Create("Price", dialog);
    check->pricevalueText = GameObject::Create("Value", check->priceParent)->AddComponent<Engine::Text>();
    // Closed before the first use, so the IsOpen check below proves that BuyRewardSet itself opens
    // the dialog.
    dialog->SetActive(false);

    int runs = 0;
    check->BuyRewardSet("Icon", "Ball 2", "", [&] { ++runs; });
    EXPECT_TRUE(check->IsOpen());
    EXPECT_FALSE(check->priceParent->GetActiveSelf()) << "no price: the price group is hidden";
    EXPECT_EQ(check->itemNameText->text, "Ball 2");
    check->BuyPush();
    // The second push finds the dialog already confirmed, so a double tap cannot buy twice.
    check->BuyPush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(check->IsOpen());

    // This action adds 10 rather than 1, so a wrong run would show as 11 and could not be mistaken
    // for a repeat of the first action.
    check->BuyRewardSet("Icon", "Desk", "3", [&] { runs += 10; });
    EXPECT_TRUE(check->priceParent->GetActiveSelf());
    EXPECT_EQ(check->pricevalueText->text, "3");
    check->Close(); // closed without confirming: nothing is bought
    check->BuyPush();
    EXPECT_EQ(runs, 1);
}

TEST_F(ShopPiecesTest, CountingLabelStepsATenthPlusOneTowardItsValue) {
    GameObject* o = GameObject::Create("DiamondText");
    auto* label = o->AddComponent<Engine::Text>();
    // The object is inactive while the counter is added, so the item type and the balance are in
    // place before activation makes the label show its first text.
    o->SetActive(false);
    auto* counter = o->AddComponent<DiamondTextSet>();
    counter->itemType = ItemType::Diamond;
    Wallet::Diamond = 0;
    o->SetActive(true);
    EXPECT_EQ(label->text, "0.00E000") << "shown at once when it becomes active";

    Wallet::Diamond = 100;
    std::vector<std::string> shown;
    // Each step is a tenth of the remaining distance plus one, without its fraction. From 0 the
    // distance 100 gives 10 + 1 = 11, then the distance 89 gives 8.9 + 1 = 9.9, cut to 9, which
    // makes 20. The added one keeps the label moving when a tenth of the distance is less than
    // one.
    for (int i = 0; i < 40 && counter->nowValue != 100; ++i) {
        counter->Step();
        shown.push_back(label->text);
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "11");
    EXPECT_EQ(shown[1], "20") << "the step 9.9 is cut to 9";
    EXPECT_EQ(counter->nowValue, 100) << "reached within a few dozen frames, never past";

    Wallet::Diamond = 1500; // counting down lands exactly, and whole numbers show plainly
    for (int i = 0; i < 100; ++i) counter->Step();
    EXPECT_EQ(label->text, "1500");
    Wallet::Diamond = 1495;
    counter->Step();
    EXPECT_EQ(counter->nowValue, 1499) << "the step 1.5 is cut to 1";
    // From 1499 the steps are 1.4, 1.3, 1.2 and 1.1, each cut to 1, so 1495 is reached after four.
    // The other steps must leave the value where it is.
    for (int i = 0; i < 10; ++i) counter->Step();
    EXPECT_EQ(counter->nowValue, 1495);

    // Points above 1000 move by fractional steps.
    counter->itemType = ItemType::GamePoint;
    counter->nowValue = 1000;
    Wallet::GamePoint = 1005;
    // The distance 5 gives 0.5 + 1 = 1.5, and here the fraction is kept.
    counter->Step();
    EXPECT_DOUBLE_EQ(counter->nowValue, 1001.5);

    // Memory points are read from the device store.
    counter->itemType = ItemType::UserMemoryPoint;
    SaveData::SetUserMemoryPoint(7);
    counter->nowValue = 0;
    // Even at one point a step, ten steps are enough to reach 7, and the surplus ones must not run
    // past it.
    for (int i = 0; i < 10; ++i) counter->Step();
    EXPECT_EQ(counter->nowValue, 7);
}

} // namespace

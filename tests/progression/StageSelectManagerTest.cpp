// The stage select (marks, page change, the move behind the fade) and the best-rate list in a small play scene.
#include "progression/StageSelectManager.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "presentation/Localization.h"
#include "progression/BestRateDialog.h"
#include "progression/BestRateNode.h"
#include "progression/StageSelectButton.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

using Engine::GameObject;

// Fixture for the stage select. Build is not part of SetUp, because a test first decides what the
// player owns or has saved and only then creates the objects that read it. A test may call Build
// again after loading a fresh scene; s and scene then point to the new objects.
class StageSelectManagerTest : public PlayTest::PlayFixture {
protected:
    // Wires by hand the references the manager and its buttons use, then runs one frame. The frame
    // comes last, so it runs with everything in place, and the tests read the marks straight after
    // it.
    void Build() {
        scene = PlayTest::BuildPlayScene(3);
        GameObject* o = GameObject::Create("StageSelect");
        s = o->AddComponent<StageSelectManager>();
        s->cameraMove = scene.cameraMove;
        s->roomMoveDialog = GameObject::Create("RoomMoveDialog");
        s->fadeInOutImage = GameObject::Create("Fade")->AddComponent<Engine::Image>();
        // The fade image starts inactive, the same state the room move test expects once the fade
        // is over.
        s->fadeInOutImage->GetGameObject()->SetActive(false);
        s->stageNameText = GameObject::Create("StageName")->AddComponent<Engine::Text>();
        s->sliderImage = GameObject::Create("Slider")->AddComponent<Engine::RectTransform>();
        s->mapList = {GameObject::Create("Map1"), GameObject::Create("Map2")};
        s->footerStageImage = GameObject::Create("Footer")->AddComponent<Engine::Image>();
        s->stageSpriteList = {"Room1", "Room2", "Room3"};
        // Ids start at 1 and the buttons are added in id order, so the button of room id sits at
        // index id - 1. B relies on this order.
        for (int id = 1; id <= 3; ++id) {
            GameObject* b = GameObject::Create("Room" + std::to_string(id));
            auto* button = b->AddComponent<StageSelectButton>();
            button->stageSelectManager = s;
            button->thisStageId = id;
            button->openImage = GameObject::Create("Open", b);
            button->selectImage = GameObject::Create("Select", b);
            button->pinImage = GameObject::Create("Pin", b);
            button->lockedImage = GameObject::Create("Locked", b);
            button->roomNameText = GameObject::Create("Name", b)->AddComponent<Engine::Text>();
            s->stageSelectButtonList.push_back(button);
        }
        scene.steps->stageSelectManager = s;
        Frames(1);
    }
    // Takes a room id from 1 to 3, not an index; the subscript does no range check.
    StageSelectButton* B(int id) const { return s->stageSelectButtonList[static_cast<std::size_t>(id - 1)]; }

    PlayTest::PlayScene scene;
    StageSelectManager* s = nullptr;
};

TEST_F(StageSelectManagerTest, ButtonsMarkOwnedCurrentAndSelectedRooms) {
    PlayTest::OwnCups(2, 1, 1);
    Build();
    // IsLocked reads the other way round from its name: 1 is an owned room, and 0 is a room that
    // shows the locked image and hides its name.
    EXPECT_EQ(B(1)->IsLocked, 1);
    EXPECT_TRUE(B(1)->pinImage->GetActiveSelf());
    EXPECT_TRUE(B(1)->selectImage->GetActiveSelf());
    EXPECT_EQ(B(1)->roomNameText->text, Localization::ChangeText(MstData::CupMsts[0].room_name));
    EXPECT_EQ(B(2)->IsLocked, 1);
    EXPECT_FALSE(B(2)->pinImage->GetActiveSelf());
    EXPECT_EQ(B(3)->IsLocked, 0);
    EXPECT_TRUE(B(3)->lockedImage->GetActiveSelf());
    EXPECT_FALSE(B(3)->roomNameText->GetGameObject()->GetActiveSelf());

    B(3)->ButtonTap(); // a locked room can be selected, not moved to
    EXPECT_TRUE(B(3)->selectImage->GetActiveSelf());
    // Only one room is selected at a time, so tapping room 3 clears the mark on room 1.
    EXPECT_FALSE(B(1)->selectImage->GetActiveSelf());
    // The footer follows the selection even for a room that cannot be entered. Room 3 takes the
    // sprite at index 2 of stageSpriteList.
    EXPECT_EQ(s->footerStageImage->sprite, "Room3");
    EXPECT_FALSE(s->CanMoveToSelected());
    B(2)->ButtonTap();
    EXPECT_TRUE(s->CanMoveToSelected());
}

TEST_F(StageSelectManagerTest, APageChangeTakesAFifthOfASecondAndTheMapsSwitchAtItsEnd) {
    Build();
    // Page 1 rests the marker at x = 92 and page 2 at x = -92, so a change covers 184 units.
    EXPECT_FLOAT_EQ(s->sliderImage->anchoredPosition.x, 92);
    s->sliderImage->anchoredPosition.y = -40; // the marker sits under the tabs' labels, not across them
    EXPECT_TRUE(s->mapList[0]->GetActiveSelf());
    s->SelectTab(1); // the page shown: nothing
    // isTabMove staying 0 shows that no slide was started for the page already open.
    EXPECT_EQ(s->isTabMove, 0);
    s->SelectTab(2);
    // The page is saved as soon as the change starts, before any frame of the slide has run.
    EXPECT_EQ(SaveData::LastPageIdSave(), 2);
    Frames(6); // 0.1 s
    // Half of the 0.2 s has passed, so the marker should be at 92 - 184 / 2 = 0. The tolerance of
    // 18.4 is a little more than one frame of movement, 184 / 12 = 15.3.
    EXPECT_NEAR(s->sliderImage->anchoredPosition.x, 0, 92 * 0.2f);
    EXPECT_TRUE(s->mapList[0]->GetActiveSelf()) << "maps switch only at the end";
    // 6 + 7 = 13 frames are about 0.217 s, one frame past the end of the slide.
    Frames(7);
    EXPECT_EQ(s->isTabMove, 0);
    EXPECT_FLOAT_EQ(s->sliderImage->anchoredPosition.x, -92);
    EXPECT_FLOAT_EQ(s->sliderImage->anchoredPosition.y, -40) << "the page change moves the marker sideways only";
    EXPECT_FALSE(s->mapList[0]->GetActiveSelf());
    EXPECT_TRUE(s->mapList[1]->GetActiveSelf());

    // The page is kept for the next start.
    Engine::SceneManager::LoadSceneImmediate("Test");
    // The scene load replaced the objects, so everything is built anew. No tab is selected this
    // time: page 2 can only come from the save data.
    Build();
    EXPECT_EQ(s->nowPage, 2);
    EXPECT_TRUE(s->mapList[1]->GetActiveSelf());
}

TEST_F(StageSelectManagerTest, MovingRoomsFadesToBlackMovesTheCameraAtTheMidpointAndTheCurrentRoomDoesNothing) {
    PlayTest::OwnCups(2, 1, 1);
    Build();
    s->StageChange(1);
    EXPECT_EQ(s->fadeFrag, 0) << "the room the player is in: no fade";

    // StageChange without an argument moves to the selected room, so the tap has to come first.
    B(2)->ButtonTap();
    s->StageChange();
    // No frame has run since the call: the ids, the save data and the chosen cup change at once,
    // while the camera and the pin wait for the dark midpoint.
    EXPECT_EQ(StageSelectManager::StageId, 2);
    EXPECT_EQ(SaveData::LastStageIdSave(), 2);
    EXPECT_EQ(GameController::ChoiseCupId, 2);
    EXPECT_TRUE(scene.cups[1]->isChoise);
    EXPECT_FALSE(scene.cups[0]->isChoise);
    // Taken before the first frame of the fade, as the position to compare with after the
    // midpoint.
    const Engine::Vector3 before = scene.mainCamera->GetTransform().GetPosition();
    Frames(15); // 0.25 s: darkening
    EXPECT_EQ(s->fadeFrag, 1);
    // 0.25 s is half of the 0.5 s darkening, so alpha is near 0.5. One frame changes it by about
    // 0.033, which the tolerance of 0.05 covers.
    EXPECT_NEAR(s->fadeInOutImage->color.a, 0.5f, 0.05f);
    EXPECT_TRUE(s->roomMoveDialog->GetActiveSelf());
    // 15 + 16 = 31 frames are about 0.517 s, just past the midpoint, where the dialog closes and
    // the camera and pin change together.
    Frames(16); // past 0.5 s
    EXPECT_EQ(s->fadeFrag, 2);
    EXPECT_FALSE(s->roomMoveDialog->GetActiveSelf());
    EXPECT_NE(scene.mainCamera->GetTransform().GetPosition().x, before.x) << "the camera is in room 2";
    EXPECT_TRUE(B(2)->pinImage->GetActiveSelf());
    // 71 frames in all, about 1.18 s, by which time the screen must be clear again and the image
    // inactive.
    Frames(40);
    EXPECT_EQ(s->fadeFrag, 0);
    EXPECT_FLOAT_EQ(s->fadeInOutImage->color.a, 0);
    EXPECT_FALSE(s->fadeInOutImage->GetGameObject()->GetActiveSelf());
}

TEST(BestRateNodeTest, RatesShowAtMostTwoDecimalsWithoutTrailingZeros) {
    // Rounding to two decimals comes before the zeros are dropped: 1.004 becomes 1.00 and then 1,
    // and 12.349 becomes 12.35. The space at the end is part of the expected text.
    const std::pair<float, const char*> cases[] = {
        {1.5f, "× 1.5 "}, {2.0f, "× 2 "}, {1.25f, "× 1.25 "}, {1.004f, "× 1 "}, {12.349f, "× 12.35 "}};
    for (const auto& [rate, text] : cases) EXPECT_EQ(BestRateNode::RateText(rate), text) << rate;
}

class BestRateDialogTest : public PlayTest::PlayFixture {};

// One row per throw position of the current cup, made from the template as needed, with the current one pinned.
TEST_F(BestRateDialogTest, RowsFollowTheCurrentCupAndMissingRowsAreMadeInTheSameRedraw) {
    PlayTest::OwnCups(2, 1, 1.5f);
    auto scene = PlayTest::BuildPlayScene(2);
    GameObject* o = GameObject::Create("BestRateDialog");
    auto* d = o->AddComponent<BestRateDialog>();
    d->nodeParent = GameObject::Create("Rows", o);
    d->roomNameText = GameObject::Create("Room", o)->AddComponent<Engine::Text>();
    d->rateAllText = GameObject::Create("RateAll", o)->AddComponent<Engine::Text>();
    d->getPointText = GameObject::Create("GetPoint", o)->AddComponent<Engine::Text>();
    d->cupPointText = GameObject::Create("CupPoint", o)->AddComponent<Engine::Text>();
    int made = 0;
    // The factory counts the rows it makes through a reference to a local, so the dialog may call
    // it only while this test body runs.
    d->node = [&made](GameObject* parent) {
        ++made;
        GameObject* row = GameObject::Create("Row", parent);
        auto* n = row->AddComponent<BestRateNode>();
        n->bestRateText = GameObject::Create("Rate", row)->AddComponent<Engine::Text>();
        n->pinImage = GameObject::Create("Pin", row);
        n->medalImage = GameObject::Create("Medal", row)->AddComponent<Engine::Image>();
        return row;
    };
    scene.steps->bestRateDialog = d;
    Frames(1);
    const std::size_t positions = scene.cups[0]->ThrowPositionList().size();
    // Two positions are the minimum here: the second row is read below, and cutting the list to
    // one row must really drop something.
    ASSERT_GE(positions, 2u);
    ASSERT_EQ(d->nodeList.size(), positions);
    EXPECT_EQ(d->nodeList[0]->bestRateText->text, "× 1.5 ");
    EXPECT_TRUE(d->nodeList[0]->pinImage->GetActiveSelf());
    EXPECT_FALSE(d->nodeList[1]->pinImage->GetActiveSelf());
    EXPECT_EQ(d->roomNameText->text, Localization::ChangeText(MstData::CupMsts[0].room_name));

    // Rows dropped from the list (a cup with more positions than rows) are made again in the same redraw.
    d->nodeList.resize(1);
    // Read after the first rows were made, so the difference counts the rows of this redraw alone.
    // With 3 positions and 1 row kept, 2 are made.
    const int before = made;
    d->Redraw();
    EXPECT_EQ(d->nodeList.size(), positions);
    EXPECT_EQ(made, before + static_cast<int>(positions) - 1);
    for (BestRateNode* n : d->nodeList) EXPECT_TRUE(n->GetGameObject()->GetActiveSelf());
}

} // namespace

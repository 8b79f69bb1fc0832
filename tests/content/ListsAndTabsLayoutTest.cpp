// Where the Game scene's lists and page tabs sit: a list that every master row fits, the stage select's tabs in
// floor order with the marker under the page shown, and the selected room's picture.
#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/GameProgressSteps.h"
#include "progression/StageSelectManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/NewPlayer.h"

namespace {

using namespace Engine;

class ListsAndTabsLayoutTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TestSupport::StartAsNewPlayer();
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Frames(2);
    }
    // A path under the canvas, shown or hidden ("Canvas/Dialogs/...").
    static GameObject* At(const std::string& path) {
        GameObject* o = GameObject::FindIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static Rect CanvasRect(const std::string& path) {
        GameObject* o = At(path);
        return o ? o->GetComponent<RectTransform>()->GetCanvasRect() : Rect{};
    }
    static float CenterX(const Rect& r) { return r.x + r.width / 2; }
};

// Every cup of the master has a level row; all of them show at once, none cut at the list's bottom edge.
TEST_F(ListsAndTabsLayoutTest, EveryCupsLevelRowFitsTheList) {
    const std::string scroll = "Canvas/Dialogs/ShopDialog/Body/Pages/LevelUpPage/Scroll/Viewport";
    const Rect viewport = CanvasRect(scroll);
    const Rect content = CanvasRect(scroll + "/Content");
    ASSERT_GE(MstData::CupMsts.size(), 5u);
    EXPECT_LE(content.height, viewport.height) << "the rows of " << MstData::CupMsts.size() << " cups";
    EXPECT_GE(content.yMin(), viewport.yMin());
}

TEST_F(ListsAndTabsLayoutTest, StageTabsReadInFloorOrderWithTheMarkerUnderThePageShown) {
    const std::string body = "Canvas/Dialogs/StageSelectDialog/Body";
    const Rect first = CanvasRect(body + "/Tabs/StageSelectTabButton1");
    const Rect second = CanvasRect(body + "/Tabs/StageSelectTabButton2");
    EXPECT_LT(CenterX(first), CenterX(second)) << "page 1 (rooms 1-3) is the left tab";
    EXPECT_EQ(At(body + "/Tabs/StageSelectTabButton1/Label")->GetComponent<Text>()->text, "1F");
    EXPECT_EQ(At(body + "/Tabs/StageSelectTabButton2/Label")->GetComponent<Text>()->text, "2F");

    StageSelectManager* m = GameProgressSteps::Of(GameController::instance)->stageSelectManager.Get();
    ASSERT_NE(m, nullptr);
    const std::string marker = body + "/Tabs/SliderTrack/SliderImage";
    const float shownX = CenterX(CanvasRect(marker));
    EXPECT_GT(shownX, first.xMin());
    EXPECT_LT(shownX, first.xMax());
    m->SelectTab(2);
    Frames(20);
    const float afterX = CenterX(CanvasRect(marker));
    EXPECT_GT(afterX, second.xMin());
    EXPECT_LT(afterX, second.xMax());
}

// The picture beside "Go to this room" shows the selected room: its own floor colour and rug when open, a lock
// when not; never one plain square for every room.
TEST_F(ListsAndTabsLayoutTest, TheSelectedRoomsPictureFollowsTheSelection) {
    GameObject* dialog = At("Canvas/Dialogs/StageSelectDialog");
    dialog->SetActive(true);
    StageSelectManager* m = GameProgressSteps::Of(GameController::instance)->stageSelectManager.Get();
    const std::string picture = "Canvas/Dialogs/StageSelectDialog/Body/FooterStageImage";
    m->SelectNewStageId(1);
    Frames(1);
    const Color open = At(picture)->GetComponent<Image>()->color;
    EXPECT_TRUE(At(picture + "/Rug")->GetActiveSelf());
    EXPECT_FALSE(At(picture + "/LockedMark")->GetActiveSelf());
    m->SelectNewStageId(3); // not owned by a new player
    Frames(1);
    EXPECT_NE(At(picture)->GetComponent<Image>()->color, open);
    EXPECT_FALSE(At(picture + "/Rug")->GetActiveSelf());
    EXPECT_TRUE(At(picture + "/LockedMark")->GetActiveSelf());
}

} // namespace

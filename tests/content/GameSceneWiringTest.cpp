// The Game scene as content builds it: every component finds the references it requires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/base/Assert.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "play/GameController.h"
#include "progression/CoreItemShopManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using namespace Engine;

class GameSceneWiringTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Install();
        Input::Reset();
        KeyValueStore::Instance().DeleteAll();
        SetAssertHandler([this](std::string_view m, std::string_view, int) { messages.emplace_back(m); });
    }
    void TearDown() override {
        SetAssertHandler(nullptr);
        Input::Reset();
        EngineFixture::TearDown();
        KeyValueStore::Instance().DeleteAll();
    }
    std::vector<std::string> messages;
};

TEST_F(GameSceneWiringTest, StartsWithNoMissingReferenceWithAndWithoutTheStartingItems) {
    for (bool items : {false, true}) {
        SCOPED_TRACE(items ? "a new player's items" : "no items");
        messages.clear();
        UserData::ResetToStart();
        if (items) UserData::SetNewPlayerItems();
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Frames(3);
        for (const std::string& m : messages) ADD_FAILURE() << m;
        ASSERT_NE(GameController::instance, nullptr);
        EXPECT_TRUE(GameController::IsStart) << "the controller's start ran to its end";
        SceneManager::Shutdown();
        GameController::ResetCounters();
        // An empty scene takes Game's place, so the second pass, or TearDown, does not begin
        // straight after a shutdown.
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadSceneImmediate("Test");
    }
}

// A view inside a dialog checks its references when the dialog first opens, and a shop page's rows when the page is
// first shown: each dialog is opened once, and each page of the memory-point shop shown once.
TEST_F(GameSceneWiringTest, EveryDialogAndShopPageOpensWithNoMissingReference) {
    UserData::ResetToStart();
    UserData::SetNewPlayerItems();
    Content::RegisterGameScene();
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
    Frames(3);
    GameObject* dialogs = GameObject::FindIncludingInactive("Canvas/Dialogs");
    ASSERT_NE(dialogs, nullptr);
    const std::vector<GameObject*> all = dialogs->GetChildren(); // a copy: an opened dialog may add children
    for (GameObject* dialog : all) {
        SCOPED_TRACE(dialog->GetName());
        dialog->SetActive(true);
        Frames(2);
        dialog->SetActive(false);
        Frames(1);
    }
    EXPECT_GE(all.size(), 10u) << "the scene's dialogs";
    GameObject::FindIncludingInactive("Canvas/Dialogs/ShopDialog")->SetActive(true);
    auto* shop = GameController::instance->GetGameObject()->GetComponent<CoreItemShopManager>();
    ASSERT_NE(shop, nullptr);
    for (int page :
         {CoreItemShopManager::BallPage, CoreItemShopManager::LevelUpPage, CoreItemShopManager::StageObjePage}) {
        shop->TabChange(page);
        Frames(2);
    }
    for (const std::string& m : messages) ADD_FAILURE() << m;
    SceneManager::Shutdown();
    GameController::ResetCounters();
}

} // namespace

// Required references of the play field and the managers around it: each one left unwired is named in exactly one
// assertion, by the component that needs it, at the point where that component starts its work.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "tests/play/PlaySceneFixture.h"

namespace {

// Records assertion messages in a list instead of leaving them to the default handler, so a test
// can count them and compare their exact text.
class RequiredWiringTest : public PlayTest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The handler is installed after the base set-up, so only assertions from the test itself
        // are recorded. The message is copied into a string because the view need not outlive the
        // call.
        Engine::SetAssertHandler([this](std::string_view m, std::string_view, int) { messages.emplace_back(m); });
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture, so it is removed first. Assertions raised
        // while the world is reset are then not written into the list.
        Engine::SetAssertHandler(nullptr);
        PlayFixture::TearDown();
    }
    std::vector<std::string> messages;
};

// Each case builds a complete scene, clears one or more references and calls the start hook
// directly, so the message must come from that hook.
TEST_F(RequiredWiringTest, EachUnwiredReferenceGivesOneErrorNamingIt) {
    using PlayTest::PlayScene;
    struct Case {
        // The whole message: the component, the path of its object in quotes, then the missing
        // fields separated by commas.
        const char* expected;
        std::function<void(PlayScene&)> unwire; // leaves the reference null
        std::function<void(PlayScene&)> start;  // where the component checks its wiring
    };
    const auto controllerStart = [](PlayScene& s) { s.controller->Start(); };
    // Also used for the Cup case, because the stage manager's Initialize is where its cups get
    // checked.
    const auto stageStart = [](PlayScene& s) { s.stageManager->Initialize(s.controller, s.ballThrow, s.cameraMove); };
    const Case cases[] = {
        {"GameProgressSteps on \"GameController\" is missing required references: stageSelectManager",
         [](PlayScene& s) { s.steps->stageSelectManager = nullptr; }, controllerStart},
        {"GameProgressSteps on \"GameController\" is missing required references: missionManager, leaveAloneManager",
         [](PlayScene& s) {
             // Cleared in the opposite order to the expected text, which names missionManager
             // first. The order in the message comes from the check, not from the order of
             // clearing.
             s.steps->leaveAloneManager = nullptr;
             s.steps->missionManager = nullptr;
         },
         controllerStart},
        {"GameController on \"GameController\" is missing required references: progress",
         [](PlayScene& s) { s.controller->progress = nullptr; }, controllerStart},
        {"BallThrow on \"GameController/Managers\" is missing required references: ballAutoThrow",
         [](PlayScene& s) { s.ballThrow->ballAutoThrow = nullptr; }, [](PlayScene& s) { s.ballThrow->Initialize(); }},
        {"OperationCheck on \"GameController/Managers\" is missing required references: throwPosObje",
         [](PlayScene& s) { s.player->throwPosObje = nullptr; }, [](PlayScene& s) { s.player->Initialize(); }},
        {"CameraMove on \"GameController/Managers\" is missing required references: operationCheck",
         [](PlayScene& s) { s.cameraMove->operationCheck = nullptr; },
         [](PlayScene& s) { s.cameraMove->Initialize(); }},
        {"StageManager on \"GameController/Managers\" is missing required references: cupList[1]",
         [](PlayScene& s) { s.stageManager->cupList[1] = nullptr; }, stageStart},
        {"Cup on \"GameController/Cup1\" is missing required references: collider",
         [](PlayScene& s) { s.cups[0]->collider = nullptr; }, stageStart},
        {"AutoPointGet on \"GameController/Managers\" is missing required references: stageManager",
         [](PlayScene& s) { s.autoPointGet->stageManager = nullptr; }, [](PlayScene& s) { s.autoPointGet->Start(); }},
        {"StageSelectManager on \"GameController/Managers\" is missing required references: fadeInOutImage",
         [](PlayScene& s) { s.steps->stageSelectManager->fadeInOutImage = nullptr; },
         [](PlayScene& s) { s.steps->stageSelectManager->Initialize(s.stageManager); }},
        {"AirFlowManager on \"GameController/AirFlowDialog\" is missing required references: shopManger",
         [](PlayScene& s) { s.steps->airFlowGetVideoDialog->shopManger = nullptr; },
         [](PlayScene& s) { s.steps->airFlowGetVideoDialog->Initialize(); }},
        {"Ball on \"Main Camera/ThrowPos/Ball\" is missing required references: ballRigid",
         [](PlayScene& s) { s.ballThrow->ballOriginal->ballRigid = nullptr; },
         [](PlayScene& s) { s.ballThrow->ballOriginal->Start(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Set again in each pass, before the scene is built, because the reset at the end of the
        // previous pass clears it.
        PlayTest::OwnCups(2, 1);
        PlayScene scene = PlayTest::BuildPlayScene(2); // no frame runs: the hooks are called here
        c.unwire(scene);
        // Emptied just before the start hook, so messages from an earlier case or from building
        // the scene do not count.
        messages.clear();
        c.start(scene);
        // A fatal check, because the next line reads the first message, which does not exist when
        // the list is empty.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.expected);
        // Does between cases what the fixture does around a test: reset the world, then load the
        // empty scene again.
        PlayTest::ResetWorld();
        Engine::SceneManager::LoadSceneImmediate("Test");
    }
}

// The steps' check runs inside the controller's Start: a manager missing there keeps the whole loop off, so no
// frame step runs on the broken wiring and the error is not repeated every frame.
TEST_F(RequiredWiringTest, AManagerMissingFromTheStepsKeepsTheControllerOff) {
    PlayTest::OwnCups(2, 1);
    PlayTest::PlayScene scene = PlayTest::BuildPlayScene(2);
    scene.steps->missionManager = nullptr;
    // Three frames instead of one, so that a controller that kept running and repeated its error
    // would push the count above one.
    Frames(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "GameProgressSteps on \"GameController\" is missing required references: missionManager");
    // Both components end up disabled, and the game does not count as started.
    EXPECT_FALSE(scene.controller->GetEnabled());
    EXPECT_FALSE(scene.steps->GetEnabled());
    EXPECT_FALSE(GameController::IsStart);
}

TEST_F(RequiredWiringTest, TheHandBuiltPlaySceneStartsWithoutAWiringError) {
    PlayTest::OwnCups(2, 1, 1.5f);
    PlayTest::BuildPlayScene(2);
    Frames(3);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(GameController::IsStart);
}

} // namespace

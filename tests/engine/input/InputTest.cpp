/*
 * Drives the engine's static Input state through its Feed calls and checks what the queries report
 * afterwards. A test queues pointer, text or key events, runs Frames so the input step consumes
 * them, then reads buttons, touches and text. Because the state is static, the fixture resets it
 * before and after each test. Presses, releases and typed text last one frame, so they must be
 * read before the next Frames call.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;

namespace {

class InputTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Install();
        Input::Reset();
        // The height matters to the bottom-left position form, which is measured up from 1920.
        Application::Instance().SetScreenSize(1080, 1920);
    }
    void TearDown() override {
        Input::Reset();
        EngineFixture::TearDown();
    }
    struct State {
        bool down, up, held;
        int touches;
    };
    static State Now() {
        return {Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), Input::GetMouseButton(0),
                Input::touchCount()};
    }
};

TEST_F(InputTest, FeedsTakeEffectAtTheNextInputStepAndLastOneFrame) {
    Input::FeedPointerDown(100, 200);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "nothing changes before the frame's input step";

    Frames(1);
    State s = Now();
    EXPECT_TRUE(s.down);
    EXPECT_FALSE(s.up);
    EXPECT_TRUE(s.held);
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::FeedPointerMove(100, 150);
    Frames(1);
    s = Now();
    EXPECT_FALSE(s.down) << "down lasts one frame";
    EXPECT_TRUE(s.held);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Fed positions grow downwards in y, so going from 200 to 150 gives a delta of -50.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, -50}));

    Input::FeedPointerUp(100, 150);
    Frames(1);
    s = Now();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_EQ(s.touches, 1) << "the ending touch still counts in its last frame";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Frames(1);
    s = Now();
    EXPECT_FALSE(s.up);
    EXPECT_EQ(s.touches, 0);
}

// A quick tap must not be lost: both edges are reported in the same frame while held ends false,
// and the press and release points stay separate.
TEST_F(InputTest, PressAndReleaseInOneFrameBothCount) {
    Input::FeedPointerDown(10, 20);
    Input::FeedPointerUp(30, 40);
    Frames(1);
    const State s = Now();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
    EXPECT_EQ(Input::PressPosition(), (Vector2{10, 20}));
    EXPECT_EQ(Input::ReleasePosition(), (Vector2{30, 40}));
}

TEST_F(InputTest, ReleaseWithoutPressIsIgnoredAndOtherButtonsNeverDown) {
    Input::FeedPointerUp(5, 5);
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Input::FeedPointerDown(5, 5);
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, PositionTopLeftAndBottomLeftForms) {
    Input::FeedPointerMove(100, 300);
    Frames(1);
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 300, 0}));
    // 1920 - 300 = 1620; x is the same in both forms.
    EXPECT_EQ(Input::MousePositionBottomLeft(), (Vector3{100, 1620, 0}));
}

TEST_F(InputTest, TextAndKeysKeepTheirOrderForOneFrame) {
    Input::FeedText("ab");
    Input::FeedKey(KeyCode::Backspace);
    Input::FeedText("ç");
    Frames(1);
    // The backspace does not erase the b here. inputString joins the text alone, so a reader that
    // needs the edits in order has to walk TextEvents.
    EXPECT_EQ(Input::inputString(), "abç");
    ASSERT_EQ(Input::TextEvents().size(), 3u);
    EXPECT_EQ(Input::TextEvents()[1].key, KeyCode::Backspace);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    Frames(1);
    EXPECT_TRUE(Input::inputString().empty());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
}

} // namespace

/*
 * Opens and closes a dialog and follows the animations of its two children, the frame and the
 * backdrop. Open shows the root and starts the opening motion; Close or Tap starts the closing one
 * and a timer that hides the root when it runs out. The timer lasts 0.5 s, or a third of a second
 * for fast dialogs, and the frame counts are set just before and after that point.
 */
#include "presentation/DialogOpenClose.h"

#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::GameObject;

class DialogOpenCloseTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = GameObject::Create("SomeDialog");
        frame = GameObject::Create("Frame", root);
        filter = GameObject::Create("Back Filter", root);
        root->SetActive(false);
        // The component gets no reference to frame or filter, so it has to find them under the
        // root itself. The root is still inactive here, as a dialog is before its first Open.
        dialog = root->AddComponent<DialogOpenClose>();
    }
    GameObject* root = nullptr;
    GameObject* frame = nullptr;
    GameObject* filter = nullptr;
    DialogOpenClose* dialog = nullptr;
};

TEST_F(DialogOpenCloseTest, OpeningPlaysTheSharedOpenAnimationsOnBothChildren) {
    dialog->Open();
    ASSERT_TRUE(root->GetActiveSelf());
    auto* frameAnim = frame->GetComponent<Engine::Animator>();
    auto* filterAnim = filter->GetComponent<Engine::Animator>();
    ASSERT_NE(frameAnim, nullptr) << "an animator is given where there is none";
    ASSERT_NE(filterAnim, nullptr);
    // The controllers are compared by identity: dialogs share them, so changing one changes the
    // motion of them all.
    EXPECT_EQ(frameAnim->GetController(), DialogOpenClose::FrameOpenController());
    EXPECT_EQ(filterAnim->GetController(), DialogOpenClose::FilterOpenController());
    EXPECT_FLOAT_EQ(frameAnim->speed, 1);
}

// What the player sees: the frame grows in and fades in with the backdrop, then shrinks and fades out on close.
TEST_F(DialogOpenCloseTest, TheFrameGrowsAndFadesInThenShrinksAndFadesOut) {
    const auto scale = [&] { return frame->GetTransform().GetLocalScale().x; };
    const auto alpha = [](GameObject* o) { return o->GetComponent<Engine::CanvasGroup>()->alpha; };
    dialog->Open();
    ASSERT_NE(frame->GetComponent<Engine::CanvasGroup>(), nullptr);
    // No frame has run yet, so Open itself must apply the first pose. Otherwise the dialog would
    // flash at full size for a frame.
    EXPECT_FLOAT_EQ(scale(), DialogOpenClose::OpenScale);
    EXPECT_FLOAT_EQ(alpha(frame), 0);
    EXPECT_FLOAT_EQ(alpha(filter), 0);
    Frames(6); // 0.1 s of the 0.25 s opening
    EXPECT_GT(scale(), DialogOpenClose::OpenScale);
    EXPECT_LT(scale(), 1);
    EXPECT_GT(alpha(filter), 0);
    Frames(20);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_FLOAT_EQ(alpha(frame), 1);
    EXPECT_FLOAT_EQ(alpha(filter), 1);

    dialog->Close();
    // 15 of 30 frames, so scale and alpha are partway down. The next 20 bring the total to 35
    // frames, or 0.583 s, past the end.
    Frames(15); // half of the close
    EXPECT_LT(scale(), 1);
    EXPECT_LT(alpha(frame), 1);
    EXPECT_GT(alpha(frame), 0);
    Frames(20);
    EXPECT_FALSE(root->GetActiveSelf());

    dialog->Open(); // a reopened dialog starts its motion again instead of showing the closed look
    EXPECT_FLOAT_EQ(scale(), DialogOpenClose::OpenScale);
    Frames(30);
    EXPECT_FLOAT_EQ(alpha(frame), 1);
}

TEST_F(DialogOpenCloseTest, ATapTwiceWhileClosingClosesOnceAfterHalfASecond) {
    dialog->Open();
    Frames(2);
    dialog->Tap();
    EXPECT_EQ(frame->GetComponent<Engine::Animator>()->GetController(), DialogOpenClose::FrameCloseController());
    Frames(15); // 0.25 s
    // With a restart here the dialog would stay until frame 15 + 30 = 45. It is gone after 15 + 14
    // + 2 = 31 frames, counted from the first tap.
    dialog->Tap(); // ignored: the timer is not restarted
    EXPECT_TRUE(root->GetActiveSelf());
    Frames(14); // 0.483 s in all
    EXPECT_TRUE(root->GetActiveSelf()) << "still closing before 0.5 s";
    Frames(2);
    EXPECT_FALSE(root->GetActiveSelf());
    EXPECT_FALSE(dialog->closeFlg);
    // Opened again it can be closed again.
    dialog->Open();
    // Open clears the tap mark; if it stayed set, a reopened dialog would ignore taps and could
    // not be closed.
    EXPECT_FALSE(dialog->tapedFlg);
    dialog->Close();
    EXPECT_TRUE(dialog->closeFlg);
}

TEST_F(DialogOpenCloseTest, FastDialogsRunAtOneAndAHalfAndCloseInAThird) {
    dialog->fast = true;
    dialog->Open();
    EXPECT_FLOAT_EQ(frame->GetComponent<Engine::Animator>()->speed, 1.5f);
    dialog->Close();
    // 0.5 s / 1.5 = 0.333 s, which is 20 frames: at 19 the dialog is still there, at 21 it is
    // gone.
    Frames(19); // 0.317 s
    EXPECT_TRUE(root->GetActiveSelf());
    Frames(2);
    EXPECT_FALSE(root->GetActiveSelf());
}

TEST_F(DialogOpenCloseTest, AFrameWithoutTimeStillCountsDownAndHiddenChildrenComeBackToClose) {
    dialog->Open();
    frame->SetActive(false);
    dialog->Close();
    EXPECT_TRUE(frame->GetActiveSelf()) << "both children play the close animation";
    // A frame that reports no elapsed time counts as 0.015 s, so the dialog can close even while
    // time stands still. 33 frames give 0.495 s and the 34th gives 0.51 s, past the half second.
    Frames(33, 0.0); // 0.015 s per frame without time: 0.495 s
    EXPECT_TRUE(root->GetActiveSelf());
    Frames(1, 0.0);
    EXPECT_FALSE(root->GetActiveSelf());
}

// Both children are optional: the timer alone hides the root, here within 31 frames.
TEST_F(DialogOpenCloseTest, ADialogWithoutFrameOrFilterStillOpensAndCloses) {
    GameObject* bare = GameObject::Create("BareDialog");
    bare->SetActive(false);
    auto* d = bare->AddComponent<DialogOpenClose>();
    d->Open();
    d->Close();
    Frames(31);
    EXPECT_FALSE(bare->GetActiveSelf());
}

} // namespace

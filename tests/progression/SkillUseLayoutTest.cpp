/*
 * Checks which button group a skill dialog shows for the time since its last free use. The layout
 * function is given both the last use and the current time, so the table of cases needs no real
 * clock. From 600 seconds on the free group shows; before that the video group shows a count-down
 * and either the ticket button or the shop button, depending on the tickets held. The last test
 * goes through the dialog itself, which takes the time from the game clock when it is enabled and
 * on each frame.
 */
#include "progression/SkillUseLayout.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/PointBoostManger.h"
#include "state/GameClock.h"
#include "state/Wallet.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Engine::DateTime;
using Engine::GameObject;

class SkillUseLayoutTest : public TestSupport::EngineFixture {
protected:
    // The ticket and shop buttons and the count-down sit under the video group, so hiding that
    // group hides them as well. The layout code writes to these pieces, so they are wired before
    // any test calls it.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* dialog = GameObject::Create("PointBoostDialog");
        boost = dialog->AddComponent<PointBoostManger>();
        boost->useServisButtonParent = GameObject::Create("Free", dialog);
        boost->videoCheckButtonParent = GameObject::Create("Video", dialog);
        boost->shopMoveButton = GameObject::Create("ShopMoveButton", boost->videoCheckButtonParent);
        boost->useTicketButton = GameObject::Create("UseTicketButton", boost->videoCheckButtonParent);
        boost->ticketValueText =
            GameObject::Create("TicketValueText", boost->useTicketButton)->AddComponent<Engine::Text>();
        boost->timeCountText =
            GameObject::Create("TimeCountText", boost->videoCheckButtonParent)->AddComponent<Engine::Text>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
    }
    PointBoostManger* boost = nullptr;
};

struct LayoutCase {
    const char* name;
    double sinceFreeUse;
    int tickets;
    bool free;
    const char* countDown; // "" when the free group shows; the count-down shows one second more
    bool ticketButton;
};

class SkillUseLayoutCases : public SkillUseLayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SkillUseLayoutCases, FreeGroupAfterSixHundredSecondsElseCountDownAndTheTicketOrShopButton) {
    const LayoutCase c = GetParam();
    Wallet::VideoTicket = c.tickets;
    const DateTime last(2026, 1, 1, 12, 0, 0);
    // Only the difference between the two times matters, so any fixed date will do. A negative
    // offset puts the current time before the last use.
    SkillUseLayout::CheckTime(*boost, last, last.AddSeconds(c.sinceFreeUse));
    EXPECT_EQ(boost->useServisButtonParent->GetActiveSelf(), c.free);
    EXPECT_EQ(boost->videoCheckButtonParent->GetActiveSelf(), !c.free);
    if (!c.free) {
        EXPECT_EQ(boost->timeCountText->text, c.countDown);
        EXPECT_EQ(boost->useTicketButton->GetActiveSelf(), c.ticketButton);
        EXPECT_EQ(boost->shopMoveButton->GetActiveSelf(), !c.ticketButton);
        if (c.ticketButton) {
            EXPECT_EQ(boost->ticketValueText->text, std::to_string(c.tickets));
        }
    }
    EXPECT_EQ(SkillUseLayout::IsFree(last, last.AddSeconds(c.sinceFreeUse)), c.free);
}

// The count-down is 600 minus the elapsed seconds, plus one, shown in whole seconds. 599.5 leaves
// 0.5 + 1 = 1.5, shown as 00:00:01, and 0 gives 601, shown as 00:10:01. With the clock set back by
// 30 seconds it is 630 + 1 = 631, shown as 00:10:31, so setting the clock back lengthens the wait.
INSTANTIATE_TEST_SUITE_P(Times, SkillUseLayoutCases,
                         ::testing::Values(LayoutCase{"HalfASecondLeftWithATicket", 599.5, 2, false, "00:00:01", true},
                                           LayoutCase{"JustUsedWithoutTickets", 0, 0, false, "00:10:01", false},
                                           LayoutCase{"SixHundredSeconds", 600, 0, true, "", false},
                                           LayoutCase{"ClockSetBackBeforeTheUse", -30, 1, false, "00:10:31", true},
                                           LayoutCase{"NeverUsed", 1e9, 0, true, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkillUseLayoutTest, TheDialogLaysItselfOutWhenOpenedAndEveryFrameWhileOpen) {
    PointBoostManger::BoostLastUseTime = GameClock::NowTime();
    boost->GetGameObject()->SetActive(false);
    // The free group is switched on by hand, the opposite of what a use just now calls for, so the
    // check fails unless enabling the dialog lays it out again.
    boost->useServisButtonParent->SetActive(true);
    boost->GetGameObject()->SetActive(true); // OnEnable
    EXPECT_FALSE(boost->useServisButtonParent->GetActiveSelf());
    PointBoostManger::BoostLastUseTime = GameClock::NowTime().AddSeconds(-601);
    Frames(1);
    EXPECT_TRUE(boost->useServisButtonParent->GetActiveSelf());
    // The last use time is static and outlives the dialog, so it is put back for the tests that
    // follow.
    PointBoostManger::BoostLastUseTime = {};
}

} // namespace

// The ball collection: which ball is for sale, buying it on the server, and selecting the ball that is thrown.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/BallThrow.h"
#include "presentation/ModelInfomation.h"
#include "progression/BallStatusManager.h"
#include "state/Wallet.h"
#include "tests/progression/ShopTestSupport.h"

namespace {

using Engine::GameObject;
using BallTblListMpo = TosswayWebAPI::ServerShared::Ball::BallTblListMpo;
using BallTblDataMpo = TosswayWebAPI::ServerShared::Ball::BallTblDataMpo;

// Builds the server's answer listing the balls it holds. The emplace makes the list present even
// when no ids are given; repeated ids are kept, so a test can send duplicates.
BallTblListMpo BallAnswer(std::vector<int> ids) {
    BallTblListMpo answer;
    answer.ballTblDataList.emplace();
    for (int id : ids) {
        BallTblDataMpo b;
        b.ball_id = id;
        answer.ballTblDataList->push_back(b);
    }
    return answer;
}

// Ids in stored order with repeats kept, so a ball that was added twice shows up in the
// comparison.
std::vector<int> Owned() {
    std::vector<int> ids;
    for (const BallData& b : UserData::BallGetList) ids.push_back(b.ballId);
    return ids;
}

class BallStatusManagerTest : public ShopTest::ShopFixture {
protected:
    // Built-in balls: 1 free, 2..12 at 100 points with a rate of 150 %.
    BallStatusManager* Start(std::vector<int> owned, double points) {
        // The owned list is global and a test may call Start twice, so it is replaced each time.
        // It must be filled before Initialize, which builds the rows from it.
        UserData::BallGetList.clear();
        for (int id : owned) UserData::BallGetList.emplace_back(id);
        scene = PlayTest::BuildPlayScene(1);
        Frames(1);
        GameObject* page = GameObject::Create("BallPage");
        auto* m = page->AddComponent<BallStatusManager>();
        m->gameController = scene.controller;
        m->ballThrow = scene.ballThrow;
        m->stageManager = scene.stageManager;
        m->ballPurchaceButtonParent = page;
        // Takes the place of a row template: the manager calls it with the parent for each row it
        // builds. The parts are wired here because the row writes its texts, frame and buttons
        // through these pointers.
        m->ballPurchaceButtonOriginal = [](GameObject* parent) {
            GameObject* row = GameObject::Create("BallPurchaseNode", parent);
            auto* n = row->AddComponent<BallPurchaseNode>();
            n->buyButton = GameObject::Create("BuyButton", row)->AddComponent<Engine::Button>();
            n->setButton = GameObject::Create("SetButton", row)->AddComponent<Engine::Button>();
            n->priceText = GameObject::Create("PriceText", row)->AddComponent<Engine::Text>();
            n->setText = GameObject::Create("SetText", row)->AddComponent<Engine::Text>();
            n->frameImage = row->AddComponent<Engine::Image>();
            n->ballNameText = GameObject::Create("BallNameText", row)->AddComponent<Engine::Text>();
            n->throwPowerText = GameObject::Create("ThrowPowerText", row)->AddComponent<Engine::Text>();
            n->throwPowerNameText = GameObject::Create("ThrowPowerName", row)->AddComponent<Engine::Text>();
            n->throwPowerGauge = GameObject::Create("ThrowPowerGauge", row)->AddComponent<Engine::Image>();
            n->pointRateText = GameObject::Create("PointRateText", row)->AddComponent<Engine::Text>();
            return row;
        };
        // Called by hand once everything above is assigned, as it needs the references and the row
        // factory.
        m->Initialize();
        // Set last, so the points a test asks for replace whatever building the scene left behind.
        // The rows were drawn before this, and prices follow at the next BallStatusUpdate.
        Wallet::GamePoint = points;
        return m;
    }
    // Both conditions count: a locked ball still shows its buy button but cannot be pressed, and
    // an owned ball hides it.
    static bool Buyable(const BallPurchaseNode* n) {
        return n->buyButton->GetGameObject()->GetActiveSelf() && n->buyButton->interactable;
    }

    PlayTest::PlayScene scene;
};

// Rows are in ball order from 1, so rows[2] is ball 3. With 1 and 2 owned, ball 3 is the one on
// sale.
TEST_F(BallStatusManagerTest, OnlyTheFirstUnownedBallAfterAnOwnedOneIsForSale) {
    BallStatusManager* m = Start({1, 2}, 0);
    const auto& rows = m->ballPurchaceButtonList;
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_FALSE(rows[1]->nextGetBall);
    EXPECT_TRUE(rows[2]->nextGetBall);
    EXPECT_TRUE(Buyable(rows[2]));
    EXPECT_FALSE(Buyable(rows[3])) << "ball 4 is locked";
    EXPECT_TRUE(rows[3]->buyButton->GetGameObject()->GetActiveSelf());
    EXPECT_TRUE(rows[1]->setButton->GetGameObject()->GetActiveSelf());
    EXPECT_FALSE(rows[1]->buyButton->GetGameObject()->GetActiveSelf());

    // The price turns from red to normal as soon as the points reach it, without another redraw.
    m->BallStatusUpdate();
    EXPECT_EQ(rows[2]->priceText->color, rows[2]->priceNotEnoughColor);
    // Exactly the price of 100 is enough, so the limit itself counts as affordable.
    Wallet::GamePoint = 100;
    m->BallStatusUpdate();
    EXPECT_EQ(rows[2]->priceText->color, rows[2]->priceNormalColor);

    // A gap: ball 4 owned without 3 puts 3 on sale, and nothing after 4 (one ball at a time).
    BallStatusManager* gap = Start({1, 2, 4}, 0);
    EXPECT_TRUE(gap->ballPurchaceButtonList[2]->nextGetBall);
    // Ball 5 follows the owned ball 4, yet stays locked because ball 3 was found first.
    EXPECT_FALSE(gap->ballPurchaceButtonList[4]->nextGetBall);
}

// The point rate is why a ball is worth buying: every row shows its multiplier, owned, for sale or locked.
TEST_F(BallStatusManagerTest, EveryRowShowsItsPointRate) {
    BallStatusManager* m = Start({1, 2}, 0);
    ASSERT_EQ(m->ballPurchaceButtonList.size(), 12u);
    for (const BallPurchaseNode* n : m->ballPurchaceButtonList)
        EXPECT_EQ(n->pointRateText->text, BallPurchaseNode::PointRateText(n->ballMst.pointRate)) << n->ballId;
    // The rate is a percentage shown as a factor with two decimals: 150 becomes 1.50.
    EXPECT_EQ(m->ballPurchaceButtonList[5]->pointRateText->text, "×1.50");

    // 105 checks the leading zero in the decimals (1.05, not 1.5), 1000 a whole part of two
    // digits, and 0 the lower end.
    const std::pair<int, const char*> cases[] = {{100, "×1.00"}, {105, "×1.05"}, {110, "×1.10"},
                                                 {175, "×1.75"}, {1000, "×10.00"}, {0, "×0.00"}};
    for (const auto& [rate, text] : cases) EXPECT_EQ(BallPurchaseNode::PointRateText(rate), text) << rate;
}

// A ball whose texture the art catalogue lacks gets no row: with balls 1 to 11 owned, ball 12 would be for sale,
// and once its picture is gone nothing is.
TEST_F(BallStatusManagerTest, ABallWithoutATextureIsLeftOutOfTheRows) {
    const std::vector<int> eleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The control run: with the full catalogue ball 12 has a row and is on sale, so the later
    // absence must come from the missing texture.
    BallStatusManager* full = Start(eleven, 0);
    ASSERT_EQ(full->ballPurchaceButtonList.size(), 12u);
    EXPECT_TRUE(full->ballPurchaceButtonList[11]->nextGetBall);

    ModelInfomation& catalogue = ModelInfomation::Instance();
    ASSERT_EQ(catalogue.ballTextures.size(), 12u);
    // Removes the last entry, the picture of ball 12. Rows are made during Initialize, so a second
    // Start is needed to see the effect.
    catalogue.ballTextures.pop_back();
    BallStatusManager* m = Start(eleven, 0);
    const auto& rows = m->ballPurchaceButtonList;
    ASSERT_EQ(rows.size(), 11u);
    for (const BallPurchaseNode* row : rows) {
        EXPECT_NE(row->ballId, 12);
        EXPECT_FALSE(row->nextGetBall) << "ball " << row->ballId;
    }
    EXPECT_EQ(rows.back()->ballId, 11);
}

TEST_F(BallStatusManagerTest, ABallIsPaidOnceTheServerHoldsItAndTheNextOneGoesOnSale) {
    BallStatusManager* m = Start({1, 2}, 250);
    const auto& rows = m->ballPurchaceButtonList;
    // Read before the purchase, since the new ball's rate is multiplied into it.
    const double rateBefore = scene.ballThrow->pointRate;
    Answer("Ball/InsertBallTbl", BallAnswer({1, 2, 3, 3}), 50); // a duplicate in the answer
    rows[2]->Purchase();
    rows[2]->Purchase(); // a second tap while the first is in flight
    // Points, owned list and rows are checked only after the answer has been handled, because
    // buying depends on the server's reply.
    Settle();
    EXPECT_EQ(Calls("Ball/InsertBallTbl"), 1);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 150);
    EXPECT_EQ(Owned(), (std::vector<int>{1, 2, 3})) << "each ball once, so its rate counts once";
    // Ball 3 multiplies the rate by 1.5 once. Had the duplicate in the answer counted, the factor
    // would be 1.5 × 1.5 = 2.25.
    EXPECT_NEAR(scene.ballThrow->pointRate, rateBefore * 1.5, 1e-6);
    EXPECT_TRUE(rows[3]->nextGetBall) << "ball 4 is for sale at once";
    EXPECT_TRUE(Buyable(rows[3]));
    EXPECT_FALSE(rows[2]->buyButton->GetGameObject()->GetActiveSelf());

    // Not affordable: nothing is sent.
    Wallet::GamePoint = 99;
    rows[3]->Purchase();
    Settle();
    EXPECT_EQ(Calls("Ball/InsertBallTbl"), 1);
}

// Covers two ways of not getting the ball: an answer that lacks it and a request that fails.
// Either way the points stay at 1000 and the ball stays on sale.
TEST_F(BallStatusManagerTest, ARefusedOrFailedPurchaseShowsWhatTheServerHolds) {
    BallStatusManager* m = Start({1, 2}, 1000);
    const auto& rows = m->ballPurchaceButtonList;
    Answer("Ball/InsertBallTbl", BallAnswer({1, 2})); // refused: the list without ball 3
    rows[2]->Purchase();
    Settle();
    Fail("Ball/InsertBallTbl");
    rows[2]->Purchase();
    Settle();
    // Two calls prove that the first refusal released the guard against double taps; otherwise the
    // second tap would have been swallowed.
    EXPECT_EQ(Calls("Ball/InsertBallTbl"), 2);
    EXPECT_DOUBLE_EQ(Wallet::GamePoint, 1000);
    EXPECT_EQ(Owned(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(rows[2]->nextGetBall);
    EXPECT_FALSE(rows[2]->IsGet);
}

TEST_F(BallStatusManagerTest, SelectingAnOwnedBallMovesTheSelectedLook) {
    BallStatusManager* m = Start({1, 2}, 0);
    const auto& rows = m->ballPurchaceButtonList;
    EXPECT_EQ(rows[0]->setText->text, "セット中");
    rows[1]->BallSet();
    // The choice must reach both the thrower and the saved data. SetBallId() without an argument
    // reads the saved id.
    EXPECT_EQ(scene.ballThrow->SetBallId, 2);
    EXPECT_EQ(SaveData::SetBallId(), 2);
    EXPECT_EQ(rows[1]->setText->text, "セット中");
    EXPECT_EQ(rows[0]->setText->text, "セット");
    EXPECT_EQ(rows[1]->frameImage->sprite, rows[1]->frameSelectSprite.name);
    // This is ball 4. The earlier choice of ball 2 must survive the tap.
    rows[3]->BallSet(); // not owned: ignored
    EXPECT_EQ(scene.ballThrow->SetBallId, 2);
}

} // namespace

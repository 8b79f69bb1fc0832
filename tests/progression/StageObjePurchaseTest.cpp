// Stage objects and the next cup for memory points: the list's order and sizes, purchases recorded on the
// server first, and the next room opening once its objects are bought.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/Cup.h"
#include "play/StageObje.h"
#include "progression/StageObjePurchase.h"
#include "state/GameClock.h"
#include "state/Wallet.h"
#include "tests/progression/ShopTestSupport.h"

namespace {

using Engine::GameObject;
namespace Wire = TosswayWebAPI::ServerShared;

// Builds the server's list of owned objects. A test plays a refusal by leaving out the id it asked
// for, since a purchase counts only when the answer contains it.
Wire::StageObje::StageObjeTblListMpo ObjeAnswer(std::vector<int> ids) {
    Wire::StageObje::StageObjeTblListMpo a;
    a.stageObjeTblDataMpoList.emplace();
    for (int id : ids) {
        Wire::StageObje::StageObjeTblDataMpo o;
        o.id = id;
        a.stageObjeTblDataMpoList->push_back(o);
    }
    return a;
}

// Builds the server's cup list from pairs of cup id and level. The levels may deliberately be
// older than the device's.
Wire::StageObje::CupTblListMpo CupAnswer(std::vector<std::pair<int, int>> cups) {
    Wire::StageObje::CupTblListMpo a;
    a.cupTblDataList.emplace();
    for (auto [id, level] : cups) {
        Wire::StageObje::CupTblDataMpo c;
        c.cup_id = id;
        c.level = level;
        a.cupTblDataList->push_back(c);
    }
    return a;
}

// The balance the server reports after a purchase. The wallet takes this number over, so each test
// picks a value that tells which answer was applied.
Wire::UserProperty::PropertyDataMpo Property(int memoryPoint) {
    Wire::UserProperty::PropertyDataMpo p;
    p.memory_point = memoryPoint;
    return p;
}

class StageObjePurchaseTest : public ShopTest::ShopFixture {
protected:
    // Built-in objects: 1-6 in room 1, 7-12 in room 2, 13-18 in room 3, 19-21 in room 4, one memory point each.
    StageObjePurchase* Start(std::vector<int> ownedCups, std::vector<int> ownedObjes, int memoryPoints, int cups = 5,
                             int level = 1) {
        // The saved lists are emptied first because a test may call Start more than once, and they
        // are filled before the scene is built so that the scene starts from them.
        UserData::CupLevelList.clear();
        for (int id : ownedCups) UserData::CupLevelList.emplace_back(id, level);
        UserData::StageObjeList.clear();
        for (int id : ownedObjes) UserData::StageObjeList.emplace_back(id);
        SaveData::SetUserMemoryPoint(memoryPoints);
        scene = PlayTest::BuildPlayScene(cups);
        // The objects are added in id order, so stageObjeList[i] holds object i + 1; later checks
        // rely on that index.
        for (int id = 1; id <= 21; ++id) {
            GameObject* o = GameObject::Create("Obje" + std::to_string(id), scene.controller->GetGameObject());
            o->AddComponent<StageObje>()->objeId = id;
            scene.stageManager->stageObjeList.push_back(o->GetComponent<StageObje>());
        }
        GameObject* page = GameObject::Create("StageObjePage");
        auto* p = page->AddComponent<StageObjePurchase>();
        scene.steps->stageObjePurchase = p;
        PlayTest::ScreenPieces pieces(page);
        PlayTest::WireStageObjePurchase(*p, pieces, *scene.controller); // then the pieces these tests look at
        // The starting height of 170 is that of one line of rows, the unit in which the container
        // grows.
        p->nodeParent = Rect(GameObject::Create("NodeParent", page), {900, 170});
        p->contentRect = Rect(GameObject::Create("Content", page), {900, 100});
        p->cupButtonRect = Rect(GameObject::Create("CupArea", page), {900, 200});
        GameObject* cup = GameObject::Create("CupReleaseButton", p->cupButtonRect->GetGameObject());
        p->cupReleaseButton = cup->AddComponent<CupReleaseButton>();
        p->cupReleaseButton->buyButton = GameObject::Create("BuyButton", cup)->AddComponent<Engine::Button>();
        p->cupReleaseButton->priceText = GameObject::Create("PriceText", cup)->AddComponent<Engine::Text>();
        p->cupReleaseButton->nameText = GameObject::Create("NameText", cup)->AddComponent<Engine::Text>();
        // Stands in for the row prefab: the page calls it for each row it needs, and the row
        // carries just the texts that the page writes and the tests read.
        p->objePurchaceButtonOriginal = [](GameObject* parent) {
            GameObject* row = GameObject::Create("Row", parent);
            row->AddComponent<Engine::RectTransform>();
            auto* n = row->AddComponent<StageObjePurchaseNode>();
            n->priceText = GameObject::Create("PriceText", row)->AddComponent<Engine::Text>();
            n->nameText = GameObject::Create("NameText", row)->AddComponent<Engine::Text>();
            return row;
        };
        Frames(1); // the controller's start: owned cups, objects shown by ownership
        // Comes after the frame above because the next cup to release depends on which cups the
        // controller's start has marked as owned.
        p->Initialize(scene.stageManager->GetNextReleaseCup());
        return p;
    }
    static Engine::RectTransform* Rect(GameObject* o, Engine::Vector2 size) {
        auto* r = o->AddComponent<Engine::RectTransform>();
        r->sizeDelta = size;
        return r;
    }
    // Returns null when the page has no row for the object, so callers ask only for ids between 1
    // and 21.
    StageObjePurchaseNode* Row(StageObjePurchase* p, int objeId) {
        for (StageObjePurchaseNode* n : p->objePurchaceButtonList)
            if (n->objeId == objeId) return n;
        return nullptr;
    }
    // Reads the order a player would see: hidden rows are left out and the rest are sorted by
    // sibling index, not by their place in the page's own list.
    std::vector<int> ShownOrder(StageObjePurchase* p) {
        std::vector<std::pair<int, int>> bySibling;
        for (StageObjePurchaseNode* n : p->objePurchaceButtonList)
            if (n->GetGameObject()->GetActiveSelf())
                bySibling.emplace_back(n->GetTransform().GetSiblingIndex(), n->objeId);
        std::sort(bySibling.begin(), bySibling.end());
        std::vector<int> ids;
        for (auto [sibling, id] : bySibling) ids.push_back(id);
        return ids;
    }

    PlayTest::PlayScene scene;
};

// The third argument makes cup 2 the current one. Its unsold objects come first with 0 and its
// bought ones follow with 1. An earlier cup gets 1 even for an object not owned, and a later cup
// gets 2 whether owned or not.
TEST_F(StageObjePurchaseTest, SortOrderFollowsTheCurrentCup) {
    struct Case {
        int cup;
        bool owned;
        int order;
    } cases[] = {{2, false, 0}, {2, true, 1}, {1, false, 1}, {3, false, 2}, {3, true, 2}};
    for (const Case& c : cases) EXPECT_EQ(StageObjePurchase::SortOrderFor(c.cup, c.owned, 2), c.order) << c.cup;
}

TEST_F(StageObjePurchaseTest, RowsAreForSaleThenBoughtAndTheContainerGrowsByLinesOfThree) {
    // Objects 2 and 4 are owned, so they move behind the four still for sale, and each group keeps
    // its id order.
    StageObjePurchase* p = Start({1}, {2, 4}, 0);
    EXPECT_EQ(p->CurrentCupId(), 1);
    EXPECT_EQ(ShownOrder(p), (std::vector<int>{1, 3, 5, 6, 2, 4}));
    EXPECT_EQ(Row(p, 2)->priceText->text, "Sold Out");
    EXPECT_EQ(Row(p, 1)->priceText->text, "1");
    EXPECT_FALSE(Row(p, 7)->GetGameObject()->GetActiveSelf()) << "room 2 is not for sale yet";
    EXPECT_FLOAT_EQ(p->nodeParent->sizeDelta.y, 340) << "six rows: two lines";
    EXPECT_FALSE(p->cupReleaseButton->isOnSale) << "objects are left for sale";

    // Five counted rows make two lines too, and a room with none keeps one line.
    StageObjePurchase* five = Start({1}, {}, 0);
    UserData::StageObjeList.clear();
    // Five rows at three to a line round up to two lines, 2 * 170 = 340, the same height as six.
    five->objePurchaceButtonList.erase(five->objePurchaceButtonList.begin()); // drop one row of room 1
    five->ButtonRedraw();
    EXPECT_FLOAT_EQ(five->nodeParent->sizeDelta.y, 340);
    // No rows would give a height of 0, so the container is held at one line, 170.
    five->dropdownChoiceStageId = 3; // a room without counted rows
    five->ButtonRedraw();
    EXPECT_FLOAT_EQ(five->nodeParent->sizeDelta.y, 170);
}

TEST_F(StageObjePurchaseTest, AnUnaffordableTapLeavesTheRowForSale) {
    StageObjePurchase* p = Start({1}, {}, 0);
    StageObjePurchaseNode* row = Row(p, 1);
    // The price is 1 and the balance 0, so the tap has to end before a request is sent.
    row->Purchase();
    Settle();
    p->ButtonRedraw(); // the next redraw shows what is true: nothing was bought
    EXPECT_EQ(Calls("StageObje/InsertStageObjeTbl"), 0);
    EXPECT_EQ(row->SortOrder, 0);
    EXPECT_EQ(row->IsSoldOut, 0);
    EXPECT_EQ(row->priceText->text, "1");
}

TEST_F(StageObjePurchaseTest, AnObjectIsBoughtOnTheServerFirstAndOnlyOnce) {
    StageObjePurchase* p = Start({1}, {}, 3);
    StageObjePurchaseNode* row = Row(p, 1);

    Fail("StageObje/InsertStageObjeTbl"); // a failure changes nothing and the row stays for sale
    row->Purchase();
    Settle();
    EXPECT_EQ(row->IsSoldOut, 0);
    EXPECT_EQ(Wallet::MemoryPoint, 3);
    // This reply succeeds but has an empty list. The row must judge by the list and not by the
    // status, or it would show an object as sold that the server never recorded.
    Answer("StageObje/InsertStageObjeTbl", ObjeAnswer({})); // refused: the answer lacks it
    row->Purchase();
    Settle();
    EXPECT_EQ(row->IsSoldOut, 0);
    EXPECT_TRUE(UserData::StageObjeList.empty());

    // The delay holds the purchase open while the next two taps arrive. They must be dropped,
    // whether they come from the same row or from another one.
    Answer("StageObje/InsertStageObjeTbl", ObjeAnswer({1}), 50);
    Answer("UserProperty/UpdateUserPropertyData", Property(2));
    row->Purchase();
    row->Purchase();       // in flight: ignored
    Row(p, 3)->Purchase(); // another row while one purchase is in flight: ignored
    Settle();
    // One call each for the failure, the refusal and the success. The two taps made in flight add
    // none.
    EXPECT_EQ(Calls("StageObje/InsertStageObjeTbl"), 3);
    EXPECT_EQ(Wallet::MemoryPoint, 2) << "the server's balance after the purchase";
    EXPECT_EQ(row->SortOrder, 1);
    EXPECT_EQ(row->priceText->text, "Sold Out");
    // Index 0 is object 1, just bought, and index 2 is object 3, whose tap was ignored.
    EXPECT_TRUE(scene.stageManager->stageObjeList[0]->GetGameObject()->GetActiveSelf()) << "shown in its room";
    EXPECT_FALSE(scene.stageManager->stageObjeList[2]->GetGameObject()->GetActiveSelf());
}

TEST_F(StageObjePurchaseTest, TheLastObjectPutsTheNextCupOnSaleAndBuyingItOpensItsRoom) {
    // Five of room 1's six objects are owned, so a single purchase decides whether cup 2 goes on
    // sale. The scene has only two cups, which makes cup 2 the last one to buy.
    StageObjePurchase* p = Start({1}, {1, 2, 3, 4, 5}, 10, 2);
    ASSERT_NE(p->cupReleaseButton->cup, nullptr);
    EXPECT_FALSE(p->cupReleaseButton->isOnSale);
    Answer("StageObje/InsertStageObjeTbl", ObjeAnswer({1, 2, 3, 4, 5, 6}));
    Answer("UserProperty/UpdateUserPropertyData", Property(9));
    Row(p, 6)->Purchase();
    Settle();
    EXPECT_TRUE(p->cupReleaseButton->isOnSale);
    EXPECT_EQ(p->cupReleaseButton->cupId, 2);

    // Buying a cup first uploads the cup levels and the throw positions, and the purchase request
    // follows. Each of the three needs an answer here, or the chain stops before the cup is
    // bought.
    Answer("StageObje/UpdateCupTbl", CupAnswer({{1, 1}}));
    Answer("StageObje/UpdateAllThrowPosition", Wire::StageObje::ThrowPositionTblListMpo{});
    Answer("StageObje/InsertCupTbl", CupAnswer({{1, 1}, {2, 1}}));
    // Replaces the earlier answer of 9, so a balance of 7 can only come from the cup purchase.
    Answer("UserProperty/UpdateUserPropertyData", Property(7));
    p->cupReleaseButton->Purchase();
    Settle();
    EXPECT_EQ(Wallet::MemoryPoint, 7);
    EXPECT_TRUE(scene.cups[1]->GetActive()) << "the new room's cup is placed";
    ASSERT_FALSE(scene.cups[1]->ThrowPositionList().empty());
    EXPECT_EQ(scene.cups[1]->ThrowPositionList()[0].Unlocked(), 1) << "its first throw position is open";
    EXPECT_EQ(p->CurrentCupId(), 2);
    EXPECT_EQ(p->dropdownChoiceStageId, 2);
    // The page has moved on to room 2 by itself: its six objects are for sale and the bought rows
    // of room 1 are hidden.
    EXPECT_EQ(ShownOrder(p), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(p->AllPurchaseFinish) << "two rooms in this scene: none is left";
    EXPECT_FALSE(p->cupReleaseButton->GetGameObject()->GetActiveSelf());
}

// The server holds the levels and rates of the last upload; the purchase's answer carries them. What the device
// earned since (a mug levelled to 30 from the server's 8, a better rate, a position opened) reaches the server first
// and is never rolled back by the answer.
TEST_F(StageObjePurchaseTest, BuyingTheNextRoomKeepsTheLevelsAndRatesEarnedSinceTheLastUpload) {
    // Only position 1 is saved, with a rate of 1.0, so position 2 starts locked and opening it
    // later counts as progress made on the device.
    UserData::ThrowPositionDataList = {{1, 1.0f}};
    StageObjePurchase* p = Start({1}, {1, 2, 3, 4, 5, 6}, 10, 2, 30);
    Cup* mug = scene.cups[0];
    ASSERT_EQ(mug->ThrowPositionList().size(), 2u);
    ASSERT_EQ(mug->ThrowPositionList()[1].Unlocked(), 0) << "the saved list has only position 1";
    mug->CameraPositionId = 0;
    mug->ThrowEvaluation(0, 1.285f, {}, {}, 0); // a better rate: 1.257
    const float rate = mug->ThrowPositionList()[0].BestRate();
    ASSERT_NEAR(rate, 1.257f, 1e-6f);
    // The level is lowered to 9 for a moment so that a single level-up reaches 10, the level that
    // opens position 2. It is then set back to 30, the level the upload has to carry.
    UserData::CupLevelList[0].level = 9;
    // Enough points that the cost cannot stop the level-up.
    Wallet::GamePoint = 1e12;
    mug->CupLevelUp(); // level 10 opens position 2
    UserData::CupLevelList[0].level = 30;
    ASSERT_EQ(mug->ThrowPositionList()[1].Unlocked(), 1);

    // Hands the page the next cup so that its button is set up for sale; the assertion below makes
    // sure the purchase can start at all.
    p->ButtonNewCupId(scene.stageManager->GetNextReleaseCup(), 1);
    ASSERT_TRUE(p->cupReleaseButton->isOnSale);
    Answer("StageObje/UpdateCupTbl", CupAnswer({{1, 30}}));
    Answer("StageObje/UpdateAllThrowPosition", Wire::StageObje::ThrowPositionTblListMpo{});
    Answer("StageObje/InsertCupTbl", CupAnswer({{1, 8}, {2, 1}})); // a stale level in the answer
    Answer("UserProperty/UpdateUserPropertyData", Property(5));
    p->cupReleaseButton->Purchase();
    Settle();

    std::vector<std::string> order;
    std::string cupText, positionText;
    for (const auto& r : server.Requests()) {
        order.push_back(r.path);
        if (r.path == "/Android/StageObje/UpdateCupTbl") cupText = r.params.find("cupTblMpoStr")->second;
        if (r.path == "/Android/StageObje/UpdateAllThrowPosition")
            positionText = r.params.find("throwPositionTblMpoStr")->second;
    }
    // Gives the place of the first request to a function. A path that was never requested gives
    // order.size(), so a missing upload fails the less-than checks below.
    const auto at = [&order](const std::string& f) {
        return std::find(order.begin(), order.end(), "/Android/StageObje/" + f) - order.begin();
    };
    EXPECT_LT(at("UpdateCupTbl"), at("InsertCupTbl")) << "the levels reach the server before the purchase";
    EXPECT_LT(at("UpdateAllThrowPosition"), at("InsertCupTbl"));
    // The upload is written as cup id and level joined by an underscore, and it carries the
    // device's level 30.
    EXPECT_EQ(cupText, "1_30");
    // Each entry is a position id and its rate. Position 1 has the improved 1.257, position 2 has
    // 1 because it was just opened, and positions 3 and 4 are still 0 because their cup is not
    // bought yet when the upload is sent.
    EXPECT_EQ(positionText, "1_1.257,2_1,3_0,4_0,") << "room 2's positions are locked";

    EXPECT_EQ(Wallet::MemoryPoint, 5) << "bought";
    EXPECT_EQ(mug->GetThisLevel(), 30) << "the answer's level 8 does not roll the mug back";
    // The position upload was answered with an empty record, which must not clear or lower the
    // rate held on the device.
    EXPECT_FLOAT_EQ(mug->ThrowPositionList()[0].BestRate(), rate);
    EXPECT_EQ(mug->ThrowPositionList()[1].Unlocked(), 1) << "position 2 stays open";
    EXPECT_TRUE(mug->isAuto) << "the mug still earns by itself";
    EXPECT_EQ(scene.cups[1]->GetThisLevel(), 1);

    // The device copies a later start reads hold the same.
    UserData::CupLevelList.clear();
    // With both lists emptied in memory, whatever the loads below bring back must come from the
    // device copies.
    UserData::ThrowPositionDataList.clear();
    SaveData::LoadCupLevelListLocal();
    SaveData::LoadThrowPositionListLocal();
    ASSERT_EQ(UserData::CupLevelList.size(), 2u);
    EXPECT_EQ(UserData::CupLevelList[0].level, 30);
    ASSERT_GE(UserData::ThrowPositionDataList.size(), 3u);
    EXPECT_FLOAT_EQ(UserData::ThrowPositionDataList[0].BestRate, rate);
    EXPECT_EQ(UserData::ThrowPositionDataList[1].Id, 2);

    // A restart an hour later from those copies: the mug earns by itself and the hour away is offered.
    SaveData::SetApplicationCloseTime(GameClock::NowTime().ToString());
    // Loading the scene again drops the old objects, so the cups checked below are built from the
    // reloaded lists and not left over from the purchase.
    Engine::SceneManager::LoadSceneImmediate("Test");
    // Set to zero so that a value above zero later can only come from the rebuilt cups earning by
    // themselves.
    Wallet::SecondGamePoint = 0;
    scene = PlayTest::BuildPlayScene(2);
    // The dialog starts hidden, so finding it active afterwards shows that the check for time away
    // opened it.
    Engine::GameObject* idle = Engine::GameObject::Create("LeaveAloneDialog");
    idle->SetActive(false);
    scene.leaveAlone->leaveAloneDialog = idle;
    Frames(1);
    EXPECT_EQ(scene.cups[0]->GetThisLevel(), 30);
    EXPECT_TRUE(scene.cups[0]->isAuto);
    EXPECT_GT(Wallet::SecondGamePoint, 0);
    // The current time is passed in, so an hour away needs no waiting. The offer is the 3600
    // seconds times the points earned per second.
    scene.leaveAlone->IsGetCheck(GameClock::NowTime().AddSeconds(3600));
    EXPECT_TRUE(idle->GetActiveSelf());
    EXPECT_DOUBLE_EQ(scene.leaveAlone->getLeaveAlonePoint, 3600 * Wallet::SecondGamePoint);
    EXPECT_GT(scene.leaveAlone->getLeaveAlonePoint, 0);
}

TEST_F(StageObjePurchaseTest, AFailedUploadBeforeTheRoomPurchaseBuysNothing) {
    StageObjePurchase* p = Start({1}, {1, 2, 3, 4, 5, 6}, 10, 2, 30);
    // Prepares the same sale as the test above, with all six objects of room 1 owned and points to
    // spend, so the failed upload is the only obstacle.
    p->ButtonNewCupId(scene.stageManager->GetNextReleaseCup(), 1);
    Fail("StageObje/UpdateCupTbl");
    p->cupReleaseButton->Purchase();
    Settle();
    // The first upload fails, so the purchase request is never sent. Otherwise the server would
    // answer from levels older than the device's.
    EXPECT_EQ(Calls("StageObje/InsertCupTbl"), 0);
    // Points, level and the next room are all as before, so the purchase can be tried again from
    // the same state.
    EXPECT_EQ(Wallet::MemoryPoint, 10);
    EXPECT_EQ(scene.cups[0]->GetThisLevel(), 30);
    EXPECT_FALSE(scene.cups[1]->GetActive());
}

} // namespace

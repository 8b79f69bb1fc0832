// The diamond shop's parts: the decoration list with its sale, the ticket rows and the free diamonds, each
// against a recording server whose answers the test sets.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "data/MstData.h"
#include "data/SaveData.h"
#include "data/UserData.h"
#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "play/Cup.h"
#include "play/DecorationObje.h"
#include "play/StageManager.h"
#include "presentation/Localization.h"
#include "progression/BuyCheck.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/DecorationObjePurchaseNode.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/DiamondShopManager.h"
#include "progression/LeaveAloneManager.h"
#include "progression/TicketNode.h"
#include "progression/UtilityTabManager.h"
#include "state/GameClock.h"
#include "state/Wallet.h"
#include "tests/progression/ShopTestSupport.h"

namespace {

using namespace Engine;
namespace UP = TosswayWebAPI::ServerShared::UserProperty;
namespace User = TosswayWebAPI::ServerShared::User;
namespace SO = TosswayWebAPI::ServerShared::StageObje;
namespace History = TosswayWebAPI::ServerShared::History;

// The component hangs on its own named child, so a widget can be shown, hidden or found by name
// apart from its parent.
Text* AddText(GameObject* parent, const std::string& name) {
    return GameObject::Create(name, parent)->AddComponent<Text>();
}

// The form fields of the nth call (from 0) of a function.
std::multimap<std::string, std::string> FormOf(const NetTest::HttpServer& server, const std::string& function,
                                               int nth = 0) {
    // The path test comes first in the condition, so nth drops only on calls of this function.
    // With nth = 1 the first match lowers it to 0 and the second match is returned; requests to
    // other functions in between don't count.
    for (const auto& r : server.Requests())
        if (r.path == "/Android/" + function && nth-- == 0) return r.params;
    // With fewer calls than asked for the form is empty, and Field then reads "(absent)" for its
    // keys. An expectation on a request that was never sent so fails with a readable value.
    return {};
}
// A missing key gives a marker text instead of an empty string, so a field sent empty and a field
// not sent at all can be told apart.
std::string Field(const std::multimap<std::string, std::string>& form, const std::string& key) {
    const auto it = form.find(key);
    return it == form.end() ? "(absent)" : it->second;
}

// Builds the shop pages by hand from bare objects, with no scene file. A test sets the wallet, the
// saved flags and the server's answers, calls one of the two Build functions, presses buttons
// through the components, and then compares the wallet, the rows and the recorded requests.
class DiamondShopTest : public ShopTest::ShopFixture {
protected:
    // The history functions get a plain answer here because successful exchanges report to them; a
    // test that cares about a report reads it from the recorded requests. The 30 diamonds are the
    // starting total behind the figures below, such as 30 - 25 = 5.
    void SetUp() override {
        ShopFixture::SetUp();
        // A fixed start time makes countdown texts and interval checks exact. Tests move it with
        // Advance instead of waiting.
        Clock::UseVirtualClock(DateTime(2026, 3, 1, 12, 0, 0));
        Answer("History/HstDiamond", History::HistorySendCheckMpo{});
        Answer("History/UseTimeTicket", History::HistorySendCheckMpo{});
        Answer("History/GetVideoSkipTicket", History::HistorySendCheckMpo{});
        Answer("History/UseVideo", History::HistorySendCheckMpo{});
        Wallet::Diamond = 30;
    }
    void TearDown() override {
        // Tests assign static members of DiamondShopManager, such as the interval and the last use
        // time. Statics outlive a test, so they are reset here before the next one starts.
        DiamondShopManager::ResetToBuiltIn();
        ShopFixture::TearDown();
    }

    // ---- the interior page: decorations 1 (cup 1), 2 (cup 1) and 3 (cup 2), none owned ----------------------
    void BuildDecorations(std::vector<DecorationObjeMst> msts, Cup* releaseCup = nullptr) {
        // The global table is filled first: the loop below makes one placed object for each of its
        // rows, and the owned list is emptied so that every decoration starts unowned.
        MstData::DecorationObjeMst = std::move(msts);
        UserData::DecorationObjeGetList.clear();
        GameObject* root = GameObject::Create("Stage");
        stage = root->AddComponent<StageManager>();
        leaveAlone = root->AddComponent<LeaveAloneManager>();
        leaveAlone->Initialize();
        for (const DecorationObjeMst& m : MstData::DecorationObjeMst) {
            auto* d = GameObject::Create("Placed", root)->AddComponent<DecorationObje>();
            d->objeId = m.objeId;
            d->Initialize(m);
            // The sale flag is read while the objects are being made, so StartSale has to be
            // called before this function for the placed objects to carry the sale price.
            if (SaveData::IsObjePurChaseSale() == 1) d->Discount(DecorationObjePurchase::SaleRate);
            // Nothing is owned yet, so the placed objects start out hidden. The purchase tests
            // rely on this: an active object afterwards means that the purchase showed it.
            d->SetActiveState(false);
            d->SetObjeActive();
            stage->decorationObjeList.push_back(d);
        }
        GameObject* page = GameObject::Create("InteriorParent");
        list = page->AddComponent<DecorationObjePurchase>();
        // The link to the idle manager is what lets a purchase raise the idle cap; the purchase
        // tests compare leaveAloneMaxTime with defaultTime through the same object.
        list->leaveAloneManager = leaveAlone;
        list->nodeParent = GameObject::Create("DecorationList", page);
        GameObject* dialog = GameObject::Create("BuyCheckDialog");
        buyCheck = dialog->AddComponent<BuyCheck>();
        buyCheck->dialog = dialog;
        buyCheck->itemNameText = AddText(dialog, "ItemName");
        buyCheck->priceParent = GameObject::Create("Price", dialog);
        buyCheck->pricevalueText = AddText(buyCheck->priceParent.Get(), "PriceValue");
        // The confirmation starts closed. It is opened by a row's BuyCheckOpen, and BuyPush then
        // stands for the player's press on its buy button.
        dialog->SetActive(false);
        list->buyCheck = buyCheck;
        // The list calls this factory for its rows. Each widget is attached before the object is
        // returned, so the row is complete when the list starts to fill it.
        list->node = [](GameObject* parent) {
            GameObject* o = GameObject::Create("Row", parent);
            auto* n = o->AddComponent<DecorationObjePurchaseNode>();
            n->nameText = AddText(o, "NameText");
            n->priceText = AddText(o, "PriceText");
            n->countDownText = AddText(o, "CountDownText");
            n->saleImage = GameObject::Create("SaleImage", o);
            n->priceAreaImage = GameObject::Create("PriceAreaImage", o);
            n->plusImage = GameObject::Create("PlusImage", o)->AddComponent<Image>();
            n->itemIconImage = GameObject::Create("ItemIconImage", o)->AddComponent<Image>();
            return o;
        };
        // This comes last because the list needs its parent, dialog and row factory by now. A null
        // releaseCup means there is no next cup, so no decoration is held back as not on sale.
        list->Initialize(nullptr, stage, releaseCup);
    }
    // Looks a row up by decoration id and not by position, so it doesn't depend on how the rows
    // are sorted. An id without a row gives null, so callers pass only ids from the table they
    // built.
    DecorationObjePurchaseNode* Row(int objeId) const {
        for (DecorationObjePurchaseNode* r : list->nodeList)
            if (r->Obje->GetObjeId() == objeId) return r;
        return nullptr;
    }
    // Reads the order of the child objects, which is what the player sees, and skips hidden rows.
    // The names also carry the state: a "Sale" or "Sold" suffix follows the button's name.
    std::vector<std::string> ShownOrder() const {
        std::vector<std::string> names;
        for (GameObject* o : list->nodeParent->GetChildren())
            if (o->GetActiveSelf()) names.push_back(o->GetName());
        return names;
    }
    // Only the flag and the start time are saved; the time left is worked out from them against
    // the clock. Call it before BuildDecorations, which reads the flag.
    void StartSale(DateTime start) {
        SaveData::SetIsObjePurChaseSale(1);
        SaveData::SetObjePurChaseSaleStartTime(start.ToString());
    }
    // Runs the whole purchase as a player would: the row opens the confirmation, the press
    // confirms it, and Settle lets the requests finish before the caller checks anything.
    void Buy(int objeId) {
        Row(objeId)->BuyCheckOpen();
        buyCheck->BuyPush();
        Settle();
    }
    // The diamond argument is the total left after the purchase, not the price, and owned is the
    // full list of owned ids. DecoAnswer(1, 5, {1}) reads: accepted, 5 diamonds left, decoration 1
    // owned.
    static UP::DecorationObjeMpo DecoAnswer(int success, int diamond, std::vector<int> owned) {
        UP::DecorationObjeMpo a;
        a.success = success;
        a.diamond = diamond;
        std::vector<std::optional<SO::DecoObjeTblDataMpo>> rows;
        for (int id : owned) rows.push_back(SO::DecoObjeTblDataMpo{id});
        a.obje_list = rows;
        return a;
    }

    // ---- the diamond page -------------------------------------------------------------------------------------
    void BuildDiamondPage(std::vector<TicketMst> tickets) {
        // The ticket table has to be in place before Initialize at the end, which makes the rows
        // from it. An empty table gives a page without ticket rows, enough for the free-diamond
        // tests.
        MstData::TimeTicketMsts = std::move(tickets);
        GameObject* root = GameObject::Create("DiamondShop");
        shop = root->AddComponent<DiamondShopManager>();
        GameObject* dialog = GameObject::Create("BuyCheckDialog");
        buyCheck = dialog->AddComponent<BuyCheck>();
        buyCheck->dialog = dialog;
        buyCheck->itemNameText = AddText(dialog, "ItemName");
        buyCheck->priceParent = GameObject::Create("Price", dialog);
        buyCheck->pricevalueText = AddText(buyCheck->priceParent.Get(), "PriceValue");
        dialog->SetActive(false);
        shop->buyCheck = buyCheck;
        // One failure and one success dialog are shared by all rows. A test that presses more than
        // once has to close them in between, or an earlier result would satisfy the later check.
        failure = GameObject::Create("TicketFailureDialog");
        failure->SetActive(false);
        success = GameObject::Create("TicketSuccessDialog");
        success->SetActive(false);
        shop->failureDialog = failure;
        shop->purchaseSuccessDialog = GameObject::Create("PurchaseSuccessDialog");
        shop->purchaseSuccessDialog->SetActive(false);
        shop->adDiamondTimeText = AddText(root, "AdDiamondTimeText");
        shop->adDiamondValueText = AddText(root, "AdDiamondValueText");
        shop->purchaseSuccessItemNameText = AddText(root, "PurchaseSuccessItemNameText");
        shop->diamondShop = root;
        auto* owner = GameObject::Create("DiamondItemShop")->AddComponent<DiamondItemShopManager>();
        owner->shopParent = GameObject::Create("ShopPage");
        owner->interiorParent = GameObject::Create("InteriorPage");
        shop->diamondItemShopManager = owner;
        shop->adDiamondButton = GameObject::Create("AdDiamondButton", root)->AddComponent<Button>();
        shop->timeTicketParent = GameObject::Create("TimeTicketShop", root);
        shop->videoSkipTicketParent = GameObject::Create("VideoSkipTicketShop", root);
        // The parent of the time ticket rows doubles as the section that ShopMove scrolls to, so
        // the page test below can set the scroll target by moving this one object.
        shop->timeTicketShop = shop->timeTicketParent;
        // The dialogs are members, so naming them inside a [=] lambda would capture this and read
        // them at call time. The local copies tie the factories to the dialogs of this very build,
        // even if the page is built again later.
        GameObject* failureDialog = failure;
        GameObject* successDialog = success;
        shop->timeTicketNode = [=](GameObject* parent) {
            GameObject* o = GameObject::Create("TimeTicketNode", parent);
            auto* n = o->AddComponent<TicketNode>();
            n->valueText = AddText(o, "TimeValueText");
            n->priceText = AddText(o, "PriceText");
            n->priceButton = GameObject::Create("PriceButton", o)->AddComponent<Button>();
            // Time tickets can be held, so their rows have a second button to use one and a
            // display of the number held. The row shows either this button or the price button.
            n->useTicketButton = GameObject::Create("UseTicketButton", o)->AddComponent<Button>();
            n->possession = GameObject::Create("Possession", o);
            n->possessionText = AddText(o, "PossessionText");
            n->valueImage = GameObject::Create("ValueImage", o)->AddComponent<Image>();
            n->priceIcon = GameObject::Create("PriceIcon", o)->AddComponent<Image>();
            n->successItemNameImage = GameObject::Create("SuccessIcon", o)->AddComponent<Image>();
            n->successItemNameText = AddText(o, "SuccessName");
            n->failureDialog = failureDialog;
            n->successDialog = successDialog;
            return o;
        };
        // Video-skip packs are only bought on this page, so these rows leave the use button and
        // the possession widgets unset. Code shared by both kinds of row has to cope with that.
        shop->videoSkipTicketNode = [=](GameObject* parent) {
            GameObject* o = GameObject::Create("VideoSkipTicketNode", parent);
            auto* n = o->AddComponent<TicketNode>();
            n->valueText = AddText(o, "TicketValueText");
            n->priceText = AddText(o, "PriceText");
            n->priceButton = GameObject::Create("PriceButton", o)->AddComponent<Button>();
            n->valueImage = GameObject::Create("ValueImage", o)->AddComponent<Image>();
            n->priceIcon = GameObject::Create("PriceIcon", o)->AddComponent<Image>();
            n->successItemNameImage = GameObject::Create("SuccessIcon", o)->AddComponent<Image>();
            n->successItemNameText = AddText(o, "SuccessName");
            n->failureDialog = failureDialog;
            n->successDialog = successDialog;
            return o;
        };
        // Initialize reads the wiring above, so it must stay last. A test may call it again to
        // make the page take up a changed last use time.
        shop->Initialize();
    }

    // These stay null until a Build function fills them: BuildDecorations sets stage, leaveAlone,
    // list and buyCheck, BuildDiamondPage sets shop, buyCheck, failure and success. The engine's
    // objects are only pointed to and never deleted here.
    StageManager* stage = nullptr;
    LeaveAloneManager* leaveAlone = nullptr;
    DecorationObjePurchase* list = nullptr;
    BuyCheck* buyCheck = nullptr;
    DiamondShopManager* shop = nullptr;
    GameObject* failure = nullptr;
    GameObject* success = nullptr;
};

// The columns are cup id, decoration id, price in diamonds and the name, with the Japanese and
// English texts joined by φ. At a sale rate of one half the prices become 12, 20 and 35.
const std::vector<DecorationObjeMst> ThreeDecorations{
    {1, 1, 25, "観葉植物φHouseplant"}, {1, 2, 40, "ポスターφPoster"}, {2, 3, 70, "望遠鏡φTelescope"}};

// ---- decorations ---------------------------------------------------------------------------------------------

TEST_F(DiamondShopTest, TheSaleHalvesPricesCountsDownAndEndsWithoutAReload) {
    // A sale lasts 24 hours, so starting it 21 h 55 min ago leaves 125 minutes. It is saved before
    // the page is built so that rows and placed objects start out discounted.
    StartSale(Clock::Now() - TimeSpan::FromHours(24) + TimeSpan::FromMinutes(125)); // 2 h 5 min left
    BuildDecorations(ThreeDecorations);
    EXPECT_EQ(Row(1)->price, 12) << "25 × 0.5, truncated";
    EXPECT_EQ(Row(1)->priceText->text, "12");
    EXPECT_EQ(Row(1)->countDownText->text, "02 : 05");
    EXPECT_TRUE(Row(1)->saleImage->GetActiveSelf());
    EXPECT_EQ(Row(1)->GetGameObject()->GetName(), "DecorationObje1ButtonSale");

    // Within the same minute nothing is recounted; the next minute is.
    Clock::Advance(TimeSpan::FromSeconds(30));
    // It is now 12:00:30 with 2 h 4 min 30 s left, yet the text stays, because the recount depends
    // on the clock's minute changing and not on the time left.
    list->DecorationShopUpdate();
    EXPECT_EQ(Row(1)->countDownText->text, "02 : 05") << "the same clock minute";
    Clock::Advance(TimeSpan::FromSeconds(31));
    // The two steps add up to 61 s, so the clock shows 12:01:01, a new minute. 125 min less 61 s
    // is 2 h 3 min 59 s, and the seconds are cut off.
    list->DecorationShopUpdate();
    EXPECT_EQ(Row(1)->countDownText->text, "02 : 03") << "2 h 3 min 59 s left";

    // Together with the 61 s above this makes 126 min 1 s, just past the 125 that were left. The
    // next update has to end the sale on the existing rows.
    Clock::Advance(TimeSpan::FromMinutes(125));
    list->DecorationShopUpdate();
    EXPECT_EQ(list->CountDownString, "-- : -- : --");
    EXPECT_EQ(SaveData::IsObjePurChaseSale(), 0);
    for (int id : {1, 2}) {
        EXPECT_FALSE(Row(id)->IsDiscount) << id;
        EXPECT_FALSE(Row(id)->saleImage->GetActiveSelf()) << id;
        EXPECT_FALSE(Row(id)->countDownText->GetGameObject()->GetActiveSelf()) << id;
    }
    EXPECT_EQ(Row(1)->priceText->text, "25");
    // The placed object was discounted apart from its row, so its own price has to go back too.
    // Restoring only the row's text would leave the two apart.
    EXPECT_EQ(Row(1)->Obje->Price(), 25);
    EXPECT_EQ(Row(1)->GetGameObject()->GetName(), "DecorationObje1Button");
}

TEST_F(DiamondShopTest, AStoredSaleStartThatDoesNotParseEndsTheSale) {
    // With the flag set, the placed objects are already discounted while the page is built. The
    // row's 25 instead of 12 shows that the unreadable start time undoes the discount as well as
    // clearing the flag.
    SaveData::SetIsObjePurChaseSale(1);
    SaveData::SetObjePurChaseSaleStartTime("not a date");
    BuildDecorations(ThreeDecorations);
    EXPECT_EQ(SaveData::IsObjePurChaseSale(), 0);
    EXPECT_EQ(Row(1)->price, 25);
}

TEST_F(DiamondShopTest, DecorationsFollowTheCupProgressionAndSortOffersFirst) {
    GameObject* cupObject = GameObject::Create("Cup2");
    Cup* next = cupObject->AddComponent<Cup>();
    next->cupId = 2;
    BuildDecorations(ThreeDecorations, next);
    // Cup 2 is the next one to be released, so the two decorations of cup 1 are offered and the
    // one of cup 2 is hidden from the list.
    EXPECT_TRUE(Row(3)->IsNotOnSale);
    EXPECT_EQ(ShownOrder(), (std::vector<std::string>{"DecorationObje1Button", "DecorationObje2Button"}));

    // With every cup owned there is no next cup: nothing is hidden as not on sale.
    list->releaseCup = nullptr;
    // releaseCup was changed directly on the list, so the rows are redrawn for the new state first
    // and then put in order from it.
    list->ButtonRedraw();
    list->ButtonSort();
    EXPECT_EQ(ShownOrder().size(), 3u);

    // Sold rows go below the offers.
    Answer("UserProperty/DecoObjeInsert", DecoAnswer(1, 5, {1}));
    Buy(1);
    // Decoration 1 has the lowest id and would come first by id alone; being sold outweighs that
    // and moves it to the end.
    EXPECT_EQ(ShownOrder(), (std::vector<std::string>{"DecorationObje2Button", "DecorationObje3Button",
                                                      "DecorationObje1ButtonSold"}));
    EXPECT_EQ(Row(1)->priceText->text, Localization::GetText("common.soldout"));
    EXPECT_FALSE(Row(1)->priceAreaImage->GetActiveSelf());
}

TEST_F(DiamondShopTest, ABoughtDecorationIsOwnedShownAndRaisesTheIdleCap) {
    BuildDecorations(ThreeDecorations);
    Answer("UserProperty/DecoObjeInsert", DecoAnswer(1, 5, {1}));
    Buy(1);
    EXPECT_EQ(Wallet::Diamond, 5);
    // The owned list follows the ids in the server's answer.
    EXPECT_EQ(UserData::DecorationObjeGetList, std::vector<DecorationObjeData>{DecorationObjeData(1)});
    EXPECT_TRUE(Row(1)->Obje->GetGameObject()->GetActiveSelf()) << "shown in its room";
    // One owned decoration adds 600 to the idle cap on top of the default.
    EXPECT_EQ(leaveAlone->leaveAloneMaxTime, leaveAlone->defaultTime + 600);
    const auto form = FormOf(server, "UserProperty/DecoObjeInsert");
    EXPECT_EQ(Field(form, "obje_id"), "1");
    EXPECT_EQ(Field(form, "use_diamond"), "25");
    // A successful purchase is reported in a second request of its own. Its three figures have to
    // agree: 30 before, -25 added, 5 after, where 5 is the total from the server's answer.
    const auto history = FormOf(server, "History/HstDiamond");
    EXPECT_EQ(Field(history, "type_id"), "3");
    EXPECT_EQ(Field(history, "before_value"), "30");
    EXPECT_EQ(Field(history, "add_value"), "-25");
    EXPECT_EQ(Field(history, "after_value"), "5");
}

TEST_F(DiamondShopTest, ARefusedOrFailedPurchaseChangesNothingButTheServersTotal) {
    BuildDecorations(ThreeDecorations);
    struct Case {
        const char* name;
        NetTest::Reply reply;
        int diamonds;
    };
    // The refusal is a well-formed answer, so its total of 17 is taken over although nothing was
    // bought. The other two carry no usable total, so the wallet keeps its 30.
    const Case cases[] = {
        {"refused", {200, ShopTest::Wire::Encode(DecoAnswer(0, 17, {})), 0}, 17},
        {"500", {500, "", 0}, 30},
        {"not an answer", {200, "\xc1", 0}, 30},
    };
    for (const Case& c : cases) {
        // The total is restored for each case. After the refusal it stands at 17, below the price
        // of 25, and the next press would not reach the server at all.
        Wallet::Diamond = 30;
        // SetReplyFor takes the full request path, while the Answer and Fail helpers are given the
        // function name alone.
        server.SetReplyFor("/Android/UserProperty/DecoObjeInsert", c.reply);
        Buy(1);
        EXPECT_EQ(Wallet::Diamond, c.diamonds) << c.name;
        EXPECT_TRUE(UserData::DecorationObjeGetList.empty()) << c.name;
        EXPECT_FALSE(Row(1)->Obje->GetGameObject()->GetActiveSelf()) << c.name;
        EXPECT_EQ(Row(1)->IsSoldOut, 0) << c.name;
        EXPECT_EQ(leaveAlone->leaveAloneMaxTime, leaveAlone->defaultTime) << c.name;
    }
    // Counted over all three cases: a purchase that didn't go through must leave no entry in the
    // diamond history.
    EXPECT_EQ(Calls("History/HstDiamond"), 0);
}

TEST_F(DiamondShopTest, AnUncoveredPriceAsksTheServerNothing) {
    BuildDecorations(ThreeDecorations);
    // One diamond short of the price of 25. The wallet is lowered after the rows were built with
    // 30, so the check has to use the total at the moment of the press.
    Wallet::Diamond = 24;
    Buy(1);
    EXPECT_EQ(Calls("UserProperty/DecoObjeInsert"), 0);
    EXPECT_EQ(Wallet::Diamond, 24);
}

TEST_F(DiamondShopTest, APendingVideoGrantIsRepeatedBeforeTheSpendingAndAFailedRepeatStopsIt) {
    BuildDecorations(ThreeDecorations);
    // A flag of 1 marks a grant that was asked for but not confirmed. The spending has to settle
    // it first, since the server's total may not yet include it.
    SaveData::SetAdDiamondRequestFlag(1);
    Fail("Shop/AdDiamondGet");
    Buy(1);
    EXPECT_EQ(Calls("Shop/AdDiamondGet"), 1);
    EXPECT_EQ(Calls("UserProperty/DecoObjeInsert"), 0) << "no spending while the grant is unconfirmed";
    // The flag survives the failed repeat, so the next spending tries the grant again.
    EXPECT_EQ(SaveData::AdDiamondRequestFlag(), 1);

    UP::PropertyDataMpo granted;
    granted.diamond = 40;
    Answer("Shop/AdDiamondGet", granted);
    Answer("UserProperty/DecoObjeInsert", DecoAnswer(1, 15, {1}));
    Buy(1);
    EXPECT_EQ(SaveData::AdDiamondRequestFlag(), 0);
    // Index 1 is the second call, the repeat that succeeds; index 0 is the one that failed.
    EXPECT_EQ(Field(FormOf(server, "Shop/AdDiamondGet", 1), "code"), "2");
    // The history starts from the granted total: 40 - 25 = 15. Using the 30 from before the repeat
    // would not match the server's figures.
    EXPECT_EQ(Field(FormOf(server, "History/HstDiamond"), "before_value"), "40") << "the confirmed grant counts";
    EXPECT_EQ(Wallet::Diamond, 15);
    // Counts for each function can't show the order, so it is read from the whole log. The second
    // press ends it with three requests: the grant, the purchase and then the history entry.
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 3].path, "/Android/Shop/AdDiamondGet");
    EXPECT_EQ(requests[requests.size() - 2].path, "/Android/UserProperty/DecoObjeInsert");
}

// ---- tickets -----------------------------------------------------------------------------------------------

const std::vector<TicketMst> Tickets{{1, 1, 3600, 10}, {2, 1, 5400, 30}, {3, 1, 28800, 90},
                                     {4, 2, 3, 15},    {5, 2, 10, 40},   {9, 7, 1, 1}};

// The columns of Tickets are id, kind, value and price. Kind 1 is a time ticket with its value in
// seconds, kind 2 a video-skip pack with its value in tickets; the row of kind 7 is there to be
// ignored.
TEST_F(DiamondShopTest, TicketRowsSplitByKindAndShowWholeHours) {
    BuildDiamondPage(Tickets);
    ASSERT_EQ(shop->timeTicketNodeList.size(), 3u);
    ASSERT_EQ(shop->videoSkipTicketNodeList.size(), 2u) << "other kinds are dropped";
    EXPECT_EQ(shop->timeTicketNodeList[1]->valueText->text, Format::String(Localization::GetText("87"), 1))
        << "5,400 s is one whole hour";
    // 28,800 s is 8 hours, which falls in the long class. The class decides which of the wallet's
    // ticket counts a row works with.
    EXPECT_EQ(shop->timeTicketNodeList[2]->timeLength, TimeLength::Long);
    EXPECT_EQ(shop->timeTicketNodeList[0]->GetGameObject()->GetName(), "TimeTicketNode1");
    // 30 diamonds: 90 is not covered and its buy button is disabled.
    EXPECT_TRUE(shop->timeTicketNodeList[1]->priceButton->interactable);
    // The row before costs exactly the 30 held and stays enabled, so a price equal to the total is
    // covered and only a higher one disables the button.
    EXPECT_FALSE(shop->timeTicketNodeList[2]->priceButton->interactable);
    EXPECT_FALSE(shop->videoSkipTicketNodeList[1]->priceButton->interactable);
}

TEST_F(DiamondShopTest, TheLastHeldShortTicketUsedTurnsTheRowToBuying) {
    // The wallet is set before the page is built, because a row decides between using and buying
    // by the number of tickets held when it is drawn.
    Wallet::TimeTicket_Short = 1;
    Wallet::SecondGamePoint = 2;
    Wallet::GamePoint = 0;
    BuildDiamondPage(Tickets);
    TicketNode* row = shop->timeTicketNodeList[0];
    EXPECT_TRUE(row->useTicketButton->GetGameObject()->GetActiveSelf());
    EXPECT_EQ(row->possessionText->text, "1");
    UP::TimeTicketMpo answer;
    answer.success = 1;
    // The wallet held no ticket of this class, so the 2 that appears afterwards can only come from
    // the answer and not from local counting.
    answer.time_ticket_midium = 2; // the server's counts replace ours
    Answer("UserProperty/TimeTicketUpdate", answer);
    row->GetPoint();
    // Using a held ticket costs no diamonds, so the confirmation must not show a price.
    EXPECT_FALSE(buyCheck->priceParent && buyCheck->priceParent->GetActiveSelf());
    buyCheck->BuyPush();
    Settle();
    EXPECT_EQ(Wallet::GamePoint, 7200) << "2 a second for 3,600 s";
    EXPECT_EQ(Wallet::TimeTicket_Short, 0);
    EXPECT_EQ(Wallet::TimeTicket_Midium, 2);
    // The same row switches its buttons once the last ticket is gone, without the page being built
    // again.
    EXPECT_FALSE(row->useTicketButton->GetGameObject()->GetActiveSelf());
    EXPECT_TRUE(row->priceButton->GetGameObject()->GetActiveSelf());
    EXPECT_TRUE(success->GetActiveSelf());
    const auto form = FormOf(server, "UserProperty/TimeTicketUpdate");
    // The field is a signed change and not a new count: -1 for the ticket used, 0 for a class left
    // alone.
    EXPECT_EQ(Field(form, "move_short_value"), "-1");
    EXPECT_EQ(Field(form, "move_midium_value"), "0");
    const auto history = FormOf(server, "History/UseTimeTicket");
    EXPECT_EQ(Field(history, "use_type"), "1");
    EXPECT_EQ(Field(history, "rest_ticket_num"), "0");
    EXPECT_EQ(Field(history, "use_diamond_num"), "0");
    // A held ticket goes through its own server function; the one that takes diamonds must not be
    // called.
    EXPECT_EQ(Calls("UserProperty/DiamondUseCheck"), 0);
}

TEST_F(DiamondShopTest, ABoughtTimeTicketReportsTheTotalFromBeforeTheServersNewOne) {
    Wallet::SecondGamePoint = 1;
    Wallet::GamePoint = 0;
    BuildDiamondPage(Tickets);
    UP::DiamondJudgeMpo answer;
    answer.success = 1;
    answer.diamond = 20;
    Answer("UserProperty/DiamondUseCheck", answer);
    shop->timeTicketNodeList[0]->GetPoint();
    buyCheck->BuyPush();
    Settle();
    EXPECT_EQ(Wallet::Diamond, 20);
    EXPECT_EQ(Wallet::GamePoint, 3600);
    EXPECT_EQ(Field(FormOf(server, "UserProperty/DiamondUseCheck"), "use_diamond"), "10");
    // The entry says 30 although the wallet ends at 20, so the total is noted before the answer
    // replaces it. Doing these two steps the other way round would report 20.
    EXPECT_EQ(Field(FormOf(server, "History/UseTimeTicket"), "rest_diamond_num"), "30");
    const auto diamonds = FormOf(server, "History/HstDiamond");
    EXPECT_EQ(Field(diamonds, "type_id"), "5");
    EXPECT_EQ(Field(diamonds, "add_value"), "-10");
}

TEST_F(DiamondShopTest, ARefusedOrFailedTicketExchangeOpensTheFailureDialogAndPaysNothing) {
    Wallet::SecondGamePoint = 1;
    Wallet::GamePoint = 0;
    BuildDiamondPage(Tickets);
    UP::DiamondJudgeMpo refused;
    // The refused answer repeats the wallet's own total, so both passes can expect 30: once as the
    // server's figure and once as the untouched one.
    refused.diamond = 30;
    for (bool fail : {false, true}) {
        // The dialog is closed before each pass; left open from the first, it would make the
        // second pass's check succeed by itself.
        failure->SetActive(false);
        if (fail)
            Fail("UserProperty/DiamondUseCheck");
        else
            Answer("UserProperty/DiamondUseCheck", refused);
        shop->timeTicketNodeList[0]->GetPoint();
        buyCheck->BuyPush();
        Settle();
        EXPECT_TRUE(failure->GetActiveSelf()) << fail;
        EXPECT_EQ(Wallet::GamePoint, 0) << fail;
        EXPECT_EQ(Wallet::Diamond, 30) << fail;
    }
    // Time points and the history entry come only with a successful exchange, so neither pass may
    // report a used ticket.
    EXPECT_EQ(Calls("History/UseTimeTicket"), 0);
}

TEST_F(DiamondShopTest, AVideoSkipPurchaseTakesTheServersCount) {
    Wallet::VideoTicket = 7;
    BuildDiamondPage(Tickets);
    UP::VideoSkipTicketMpo answer;
    answer.success = 1;
    answer.diamond = 15;
    answer.video_skip_ticket = 4; // not 7 + 3: the server's count wins
    Answer("UserProperty/VideoTicketUpdate", answer);
    shop->videoSkipTicketNodeList[0]->GetPoint();
    buyCheck->BuyPush();
    Settle();
    EXPECT_EQ(Wallet::VideoTicket, 4);
    EXPECT_EQ(Wallet::Diamond, 15);
    const auto form = FormOf(server, "UserProperty/VideoTicketUpdate");
    // The request carries the size of the pack, 3, while the history below carries the count the
    // server answered, 4.
    EXPECT_EQ(Field(form, "move_video_ticket_value"), "3");
    EXPECT_EQ(Field(form, "use_diamond"), "15");
    EXPECT_EQ(Field(FormOf(server, "History/GetVideoSkipTicket"), "rest_ticket_num"), "4");
    EXPECT_EQ(Field(FormOf(server, "History/HstDiamond"), "type_id"), "4");
    // 15 left: the 40 pack is not covered; its row asks nothing.
    shop->videoSkipTicketNodeList[1]->GetPoint();
    // The press ends before the confirmation opens, so a price above the 15 left never gets as far
    // as a request.
    EXPECT_FALSE(buyCheck->dialog->GetActiveSelf());
}

TEST_F(DiamondShopTest, ARefusedVideoSkipOrHeldTicketExchangeTakesOnlyTheServersCounts) {
    Wallet::SecondGamePoint = 1;
    Wallet::GamePoint = 0;
    Wallet::VideoTicket = 7;
    Wallet::TimeTicket_Long = 1;
    BuildDiamondPage(Tickets);
    // The starting state is checked first, since the later check that this button is disabled
    // would mean nothing if it had been so from the start.
    ASSERT_TRUE(shop->timeTicketNodeList[1]->priceButton->interactable) << "30 diamonds cover its 30";

    UP::VideoSkipTicketMpo refusedPack;
    refusedPack.diamond = 25;
    refusedPack.video_skip_ticket = 2; // what the server holds, not what we thought
    Answer("UserProperty/VideoTicketUpdate", refusedPack);
    shop->videoSkipTicketNodeList[0]->GetPoint();
    buyCheck->BuyPush();
    Settle();
    // A refusal still opens the failure dialog even though the wallet takes over both of the
    // server's counts, 25 diamonds and 2 tickets.
    EXPECT_TRUE(failure->GetActiveSelf());
    EXPECT_FALSE(success->GetActiveSelf());
    EXPECT_EQ(Wallet::Diamond, 25);
    EXPECT_EQ(Wallet::VideoTicket, 2);
    EXPECT_FALSE(shop->timeTicketNodeList[1]->priceButton->interactable) << "every row redrawn for the 25 left";

    // Closed again, so that the check after the second press sees that press's own result.
    failure->SetActive(false);
    UP::TimeTicketMpo refusedUse; // success 0: the held long ticket stays held
    Answer("UserProperty/TimeTicketUpdate", refusedUse);
    TicketNode* longRow = shop->timeTicketNodeList[2];
    // getFree marks a row that will use a held ticket instead of buying one. Without it the press
    // below would test the wrong path, so the test stops here.
    ASSERT_TRUE(longRow->getFree);
    longRow->GetPoint();
    buyCheck->BuyPush();
    Settle();
    EXPECT_TRUE(failure->GetActiveSelf());
    // The refused answer sets no counts, and the wallet must keep its one ticket and gain no
    // points.
    EXPECT_EQ(Wallet::TimeTicket_Long, 1);
    EXPECT_EQ(Wallet::GamePoint, 0);
    EXPECT_EQ(Calls("UserProperty/DiamondUseCheck"), 0) << "a held ticket never buys";
    for (const char* history : {"History/GetVideoSkipTicket", "History/UseTimeTicket", "History/HstDiamond"})
        EXPECT_EQ(Calls(history), 0) << history;
}

// An exchange whose answer never came may have been applied by the server: pressed again, the row sends the same
// Idempotency-Key, so the server answers it as the first time instead of taking the diamonds or the ticket again.
// Once an answer came, the next press is a new exchange with a new key.
TEST_F(DiamondShopTest, AnExchangeWhoseAnswerWasLostIsRepeatedWithItsKey) {
    UP::DiamondJudgeMpo paid;
    paid.success = 1;
    paid.diamond = 20;
    UP::VideoSkipTicketMpo pack;
    pack.success = 1;
    pack.diamond = 15;
    pack.video_skip_ticket = 3;
    UP::TimeTicketMpo used;
    used.success = 1;
    // The row is a function of the shop and not a pointer, because each case builds a new page.
    // The answer is a function too, as the three exchanges are answered with different types.
    struct Case {
        const char* name;
        const char* function;
        std::function<TicketNode*(DiamondShopManager&)> row;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"a bought time ticket", "UserProperty/DiamondUseCheck",
         [](DiamondShopManager& s) { return s.timeTicketNodeList[0]; },
         [&] { Answer("UserProperty/DiamondUseCheck", paid); }},
        {"a bought video-skip pack", "UserProperty/VideoTicketUpdate",
         [](DiamondShopManager& s) { return s.videoSkipTicketNodeList[0]; },
         [&] { Answer("UserProperty/VideoTicketUpdate", pack); }},
        {"a held ticket used", "UserProperty/TimeTicketUpdate",
         [](DiamondShopManager& s) { return s.timeTicketNodeList[2]; },
         [&] { Answer("UserProperty/TimeTicketUpdate", used); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's log runs on through all cases. Remembering its length here lets keys() look
        // only at what this case has sent.
        const size_t before = server.Requests().size();
        // Each case starts from the same wallet, set before the page is built: 30 diamonds cover
        // the bought items, and the long ticket makes the third time row one that uses a held
        // ticket.
        Wallet::Diamond = 30;
        Wallet::SecondGamePoint = 1;
        Wallet::TimeTicket_Long = 1;
        BuildDiamondPage(Tickets);
        TicketNode* row = c.row(*shop);
        const auto press = [&] {
            failure->SetActive(false);
            row->GetPoint();
            buyCheck->BuyPush();
            Settle();
        };
        // Collects this case's keys in sending order. A press may send its request more than once,
        // so the checks below compare positions and don't expect one key for each press.
        const auto keys = [&] {
            std::vector<std::string> k;
            const auto requests = server.Requests();
            for (size_t i = before; i < requests.size(); ++i)
                if (requests[i].path == std::string("/Android/") + c.function) k.push_back(requests[i].idempotencyKey);
            return k;
        };
        // The client sees only an error status, which leaves open whether the exchange was carried
        // out; that is the state in which the key must be kept.
        Fail(c.function, 504); // the server's answer lost on its way back
        press();
        EXPECT_TRUE(failure->GetActiveSelf());
        const std::vector<std::string> lost = keys();
        ASSERT_FALSE(lost.empty());
        // Two requests without a key would compare equal, so the key has to be present before the
        // comparison below can prove anything.
        ASSERT_FALSE(lost.front().empty());
        c.answer();
        press();
        std::vector<std::string> all = keys();
        ASSERT_GT(all.size(), lost.size());
        // lost.size() is the position of the first request after the lost press. If that press
        // sent one request, this compares the second key with the first.
        EXPECT_EQ(all[lost.size()], lost.front()) << "the repeat carries the lost exchange's key";
        EXPECT_TRUE(success->GetActiveSelf());
        success->SetActive(false);
        const size_t answered = all.size();
        // The successful press spent the diamonds or the ticket. Both are put back and the row is
        // redrawn from them, or a used-up ticket would turn the row to buying and the third press
        // would not call the same function.
        Wallet::Diamond = 30;
        Wallet::TimeTicket_Long = 1;
        row->TicketDataSet();
        press();
        all = keys();
        ASSERT_GT(all.size(), answered);
        // Keeping the key after an answer would make the server take a new purchase for the old
        // one and give nothing for it.
        EXPECT_NE(all[answered], lost.front()) << "an answered exchange is not repeated";
    }
}

// ---- free diamonds -----------------------------------------------------------------------------------------

TEST_F(DiamondShopTest, TheFreeDiamondsWaitTheIntervalOnTheServerClock) {
    DiamondShopManager::AdDiamondIntervalTime = 600;
    BuildDiamondPage({});
    EXPECT_TRUE(shop->IsAdDiamondUseable) << "never used: available at once";

    // The last use is set 100 s back on GameClock and not on the device clock, since the interval
    // is measured there. Initialize then works out again whether the grant is available.
    DiamondShopManager::AdDiamondLastUseTime = GameClock::NowTime() - TimeSpan::FromSeconds(100);
    shop->Initialize();
    EXPECT_FALSE(shop->IsAdDiamondUseable);
    shop->AdDiamondTimeUpdate();
    EXPECT_FALSE(shop->adDiamondButton->interactable);
    // 100 of the 600 s are gone, which leaves 8 min 20 s; the text stands one second above that.
    EXPECT_EQ(shop->adDiamondTimeText->text, "00:08:21") << "500 s left, counted down";
    // This brings the wait to the full 600 s, and the grant is available again from that point,
    // not only after it.
    Clock::Advance(TimeSpan::FromSeconds(500));
    shop->AdDiamondTimeUpdate();
    EXPECT_TRUE(shop->IsAdDiamondUseable);
    EXPECT_EQ(shop->adDiamondTimeText->text, Localization::GetText("66"));
}

TEST_F(DiamondShopTest, AGrantIsTheServersAnswerAndAFailedOneStaysOwed) {
    DiamondShopManager::AdDiamondIntervalTime = 600;
    DiamondShopManager::AdDiamondGetValue = 10;
    BuildDiamondPage({});
    Fail("Shop/AdDiamondGet");
    // The task is let go and not awaited; Settle then runs it to its end.
    shop->AdDiamondRequest().Forget();
    Settle();
    EXPECT_EQ(Wallet::Diamond, 30) << "nothing is added before the server grants it";
    EXPECT_EQ(SaveData::AdDiamondRequestFlag(), 1);
    EXPECT_TRUE(failure->GetActiveSelf());
    // A failed request does not count as a use, so the interval has not started.
    EXPECT_TRUE(shop->IsAdDiamondUseable);

    UP::PropertyDataMpo granted;
    granted.diamond = 40;
    Answer("Shop/AdDiamondGet", granted);
    User::UserTimeDataMpo times;
    // Five seconds later than the test's clock, so the check on the last use time can tell the
    // server's stamp from the device's own time.
    const DateTime stamp(2026, 3, 1, 12, 0, 5);
    times.diamond_get_video_datetime = TosswayWebAPI::ServerShared::Instant::FromTicks(stamp.Ticks());
    Answer("User/UpdateUserTimeData", times);
    // The same call serves for the second try: the grant is still owed, and this time the server's
    // answer clears the flag.
    shop->AdDiamondRequest().Forget();
    Settle();
    EXPECT_EQ(Wallet::Diamond, 40);
    EXPECT_EQ(SaveData::AdDiamondRequestFlag(), 0);
    EXPECT_EQ(DiamondShopManager::AdDiamondLastUseTime, stamp);
    EXPECT_FALSE(shop->IsAdDiamondUseable);
    EXPECT_TRUE(shop->purchaseSuccessDialog->GetActiveSelf());
    EXPECT_EQ(Field(FormOf(server, "User/UpdateUserTimeData"), "change_value"), "4");
    const auto history = FormOf(server, "History/HstDiamond");
    EXPECT_EQ(Field(history, "type_id"), "1");
    EXPECT_EQ(Field(history, "add_value"), "10");
}

TEST_F(DiamondShopTest, AnOwedGrantDisablesTheButtonAndItsConfirmationStartsTheWait) {
    DiamondShopManager::AdDiamondIntervalTime = 600;
    BuildDiamondPage({});
    // Set after the page was built, so the page learns of it at the next time update.
    SaveData::SetAdDiamondRequestFlag(1);
    shop->AdDiamondTimeUpdate();
    // Availability and the button are separate: the interval alone would allow a grant, while the
    // owed one keeps the button off.
    EXPECT_TRUE(shop->IsAdDiamondUseable);
    EXPECT_FALSE(shop->adDiamondButton->interactable) << "no new video while one is owed";

    UP::PropertyDataMpo granted;
    granted.diamond = 40;
    Answer("Shop/AdDiamondGet", granted);
    // The repeat is a static call that is given no page. The page therefore has to notice the
    // confirmed grant by itself at its next time update.
    auto repeat = DiamondShopManager::PendingAdDiamondSend(); // the next spending's repeat
    Settle();
    ASSERT_TRUE(repeat.Result());
    shop->AdDiamondTimeUpdate();
    EXPECT_FALSE(shop->IsAdDiamondUseable) << "the confirmed grant was this interval's";
    EXPECT_FALSE(shop->adDiamondButton->interactable);
    // One second more than the interval of 600 s, counted from the confirmation and not from the
    // first request.
    Clock::Advance(TimeSpan::FromSeconds(601));
    shop->AdDiamondTimeUpdate();
    shop->AdDiamondTimeUpdate();
    EXPECT_TRUE(shop->IsAdDiamondUseable);
    EXPECT_TRUE(shop->adDiamondButton->interactable);
}

// ---- pages -------------------------------------------------------------------------------------------------

TEST_F(DiamondShopTest, ShopMoveOpensTheDiamondPageAndScrollsOnlyForTicketNumbers) {
    BuildDiamondPage(Tickets);
    GameObject* dialog = GameObject::Create("DiamondShopDialog");
    dialog->SetActive(false);
    // Replaces the page owner that BuildDiamondPage made. It has no tab marker linked, so only the
    // pages switch.
    auto* owner = GameObject::Create("Shop")->AddComponent<DiamondItemShopManager>();
    owner->shopParent = GameObject::Create("ShopParent");
    owner->interiorParent = GameObject::Create("InteriorParent");
    // Starts on the interior page, so that finding the shop page active later proves that ShopMove
    // switched to it.
    owner->TabChange(2);
    shop->diamondShop = dialog;
    shop->diamondItemShopManager = owner;
    GameObject* view = GameObject::Create("View");
    view->AddComponent<RectTransform>()->sizeDelta = {800, 800};
    GameObject* content = GameObject::Create("Content", view);
    auto* contentRect = content->AddComponent<RectTransform>();
    // The content is 3,000 high in a view of 800, which leaves 2,200 to scroll. The ticket section
    // lies 1,200 down, out of view at the start and within that range.
    contentRect->sizeDelta = {800, 3000};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = Handle<RectTransform>(contentRect);
    shop->scrollRect = scroll;
    shop->scrollSpeed = 100;
    shop->timeTicketShop->SetParent(content, false);
    shop->timeTicketShop->AddComponent<RectTransform>()->anchoredPosition = {0, -1200};

    // The number without a scroll comes first, while the content still stands at 0; after the
    // scrolling call a zero could no longer be expected.
    shop->ShopMove(3);
    Frames(30);
    EXPECT_TRUE(dialog->GetActiveSelf());
    EXPECT_TRUE(owner->shopParent->GetActiveSelf());
    EXPECT_FALSE(owner->interiorParent->GetActiveSelf());
    EXPECT_EQ(contentRect->anchoredPosition.y, 0) << "3 or more: no scroll";

    shop->ShopMove(1);
    Frames(30);
    // Content moves up by a growing y. Only the direction is checked, so the scroll speed can
    // change without breaking the test.
    EXPECT_GT(contentRect->anchoredPosition.y, 0) << "the time tickets come into view";
}

TEST_F(DiamondShopTest, TabChangeSwitchesPagesAtOnceWhileTheMarkerSlides) {
    auto* owner = GameObject::Create("Shop")->AddComponent<DiamondItemShopManager>();
    owner->shopParent = GameObject::Create("ShopParent");
    owner->interiorParent = GameObject::Create("InteriorParent");
    auto* tabs = GameObject::Create("Tabs")->AddComponent<UtilityTabManager>();
    // Two tabs at different places, so the marker has a distance to travel. Tab numbers count from
    // 1, which makes tab 2 the one at 200.
    for (float x : {-200.0f, 200.0f}) {
        GameObject* t = GameObject::Create("Tab");
        t->AddComponent<RectTransform>()->anchoredPosition = {x, 0};
        tabs->tabList.push_back(t);
    }
    GameObject* marker = GameObject::Create("Slider");
    auto* markerRect = marker->AddComponent<RectTransform>();
    tabs->sliderImage = marker->AddComponent<Image>();
    owner->utilityTabManager = tabs;
    // Called once the tab list and the marker are set, as the tab manager works on both.
    tabs->Initialize();
    owner->TabChange(2);
    // No frame has run since TabChange, so the pages must have switched within the call itself
    // while the marker is still on its way.
    EXPECT_TRUE(owner->interiorParent->GetActiveSelf());
    EXPECT_FALSE(owner->shopParent->GetActiveSelf());
    EXPECT_TRUE(tabs->IsSliding());
    // The limit of ten frames makes a slide that never ends fail at the check below instead of
    // hanging the test.
    for (int i = 0; i < 10 && tabs->IsSliding(); ++i) {
        Frames(1);
        tabs->TabUpdate();
    }
    EXPECT_FALSE(tabs->IsSliding());
    // The marker has to land exactly on the tab's position, not merely close to it.
    EXPECT_EQ(markerRect->anchoredPosition.x, 200);
    owner->TabChange(1);
    EXPECT_TRUE(owner->shopParent->GetActiveSelf());
}

} // namespace

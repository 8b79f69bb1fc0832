/*
 * Fills the existing diamond shop dialog with two overlapping pages, builds the popups they open
 * and wires the managers behind them. BuildDiamondShopScreen first checks the scene parts it can't
 * do without, then builds the total, the tabs, the pages and the popups, and hands these objects
 * to the managers' fields. Ticket and decoration rows are not created here: TicketRow and
 * DecorationRow return prefab functions, which the managers receive together with the parent for
 * the rows. The popups come before those prefabs because the prefabs copy pointers to them.
 */
#include "content/DiamondShopScreen.h"

#include <string>
#include <vector>

#include "content/GameSceneParts.h"
#include "content/RowStack.h"
#include "content/UiKit.h"
#include "data/MstData.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/Localization.h"
#include "progression/AirFlowManager.h"
#include "progression/BuyCheck.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/DecorationObjePurchaseNode.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/DiamondShopManager.h"
#include "progression/DiamondTextSet.h"
#include "progression/GameProgressSteps.h"
#include "progression/LeaveAloneManager.h"
#include "progression/PointBoostManger.h"
#include "progression/TicketNode.h"
#include "progression/UtilityTabManager.h"
#include "services/ads/AdRewardManager.h"

namespace Content {
namespace {

using namespace Engine;

// A centred row leaves 20 units free on either side of the page: (860 - 820) / 2.
constexpr float PageWidth = 860;
constexpr float RowWidth = 820;

// A shop button (ButtonLook::Solid); one whose caption its row fills in later starts in ink.
ButtonLook ShopLook(Color color, bool caption = true) {
    ButtonLook look = ButtonLook::Solid(color);
    if (!caption) look.caption = Palette::Ink;
    return look;
}

// A section of a page: a header, then its rows (a nested stack).
GameObject* Section(GameObject* content, const std::string& name, const std::string& titleKey) {
    GameObject* s = GameObject::Create(name, content);
    // Anchor and pivot are both at the top centre, so the section hangs from its upper edge and a
    // greater height extends it downwards, not over what stands above it.
    Rect(s, {0.5f, 1}, {0.5f, 1}, {0, 0}, {PageWidth, 100}, {0.5f, 1});
    auto* stack = s->AddComponent<RowStack>();
    stack->padding = 0;
    stack->spacing = 12;
    GameObject* header = Picture(s, "Header", {0, 0}, {RowWidth, 70}, Palette::Section, "header");
    Label(header, "Title", {0, 0}, {RowWidth - 40, 70}, 36, titleKey);
    return s;
}

// ---- rows -------------------------------------------------------------------------------------------------

struct Shared {
    DiamondShopManager* manager = nullptr;
    GameObject* successDialog = nullptr;
    Image* successImage = nullptr;
    Text* successText = nullptr;
    GameObject* failureDialog = nullptr;
    std::vector<std::string> ticketIcons;
};

// A ticket row; a time ticket's row also has the use button and the held-ticket badge.
Prefab TicketRow(Shared shared, bool timeTicket) {
    // The capture is a copy because the builder's Shared is a local variable and the prefab is
    // stored beyond that call; a reference would dangle. The dialogs it points to must still exist
    // when a row is made.
    return [shared, timeTicket](GameObject* parent) {
        GameObject* o = Picture(parent, timeTicket ? "TimeTicketNode" : "VideoSkipTicketNode", {0, 0},
                                {RowWidth, 150}, Palette::ShopRow, "card");
        auto* row = o->AddComponent<TicketNode>();
        row->valueImage = Icon(o, "ValueImage", {-330, 0}, 110, "",
                               timeTicket ? Color(1.0f, 0.78f, 0.35f) : Color(0.55f, 0.82f, 0.5f));
        row->valueSpriteArray = shared.ticketIcons;
        row->valueText = Label(o, timeTicket ? "TimeValueText" : "TicketValueText", {-90, 0}, {340, 100}, 44, "",
                               TextAnchor::MiddleLeft);
        // On a video-skip row possession, possessionText and useTicketButton stay unset, so code
        // that handles both kinds of row has to test them first, as the listener wiring below
        // does.
        if (timeTicket) {
            row->possession = Picture(o, "Possession", {110, 0}, {130, 80}, {0.98f, 0.8f, 0.35f}, "badge");
            Label(row->possession.Get(), "Label", {-28, 0}, {70, 60}, 26, "diamondshop.held");
            row->possessionText = Label(row->possession.Get(), "PossessionText", {34, 0}, {60, 60}, 34, "");
            row->useTicketButton =
                MakeButton(o, "UseTicketButton", {290, 0}, {220, 110}, "diamondshop.use", ShopLook(Palette::Use));
        }
        // Takes the same place and size as the use button. If both are active on a time ticket's
        // row, this one is drawn on top, being created later, so a row should show one of them at
        // a time.
        row->priceButton = MakeButton(o, "PriceButton", {290, 0}, {220, 110}, "", ShopLook(Palette::Price, false));
        GameObject* priceObject = row->priceButton->GetGameObject();
        row->priceIcon = Icon(priceObject, "PriceIcon", {-60, 0}, 60, "diamond", Palette::DiamondIcon);
        // Both sprite fields get the same picture, so the icon can't tell the two price states
        // apart; that is left to the text colours below.
        row->normalPriceSprite = row->notBuyPriceSprite = "diamond";
        // The price reuses the button's own caption object, so MakeButton must create a "Label"
        // child even for an empty caption; the result isn't tested for null. The shift of 30 to
        // the right makes room for the icon, which covers x from -90 to -30.
        row->priceText = priceObject->FindChild("Label")->GetComponent<Text>();
        row->priceText->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition = {30, 0};
        row->priceNormalColor = Palette::White;
        row->notBuyColor = Color(0.55f, 0.02f, 0.02f); // a dark red that reads on the grey button
        row->successDialog = shared.successDialog;
        row->successItemNameImage = shared.successImage;
        row->successItemNameText = shared.successText;
        row->failureDialog = shared.failureDialog;
        Handle<TicketNode> self(row);
        // Both buttons run the same GetPoint without an argument, so the call doesn't say which
        // was tapped. The row has to tell using a ticket from buying one by its own state.
        auto tap = Bind(self, &TicketNode::GetPoint);
        if (row->useTicketButton) row->useTicketButton->onClick.AddListener(tap);
        row->priceButton->onClick.AddListener(tap);
        return o;
    };
}

// The whole card is the button, and a tap goes to the row's BuyCheckOpen, not straight to a
// purchase. The prefab copies only the BuyCheck pointer, so it outlives the builder's call, but
// that component must exist as long as rows can be made or tapped.
Prefab DecorationRow(BuyCheck* buyCheck) {
    return [buyCheck](GameObject* parent) {
        GameObject* o =
            Picture(parent, "DecorationObjePurchaseNode", {0, 0}, {RowWidth, 150}, Palette::ShopRow, "card");
        auto* row = o->AddComponent<DecorationObjePurchaseNode>();
        o->AddComponent<Button>();
        row->buyCheck = buyCheck;
        row->itemIconImage = Icon(o, "ItemIconImage", {-330, 0}, 110, "", {0.85f, 0.7f, 0.5f});
        row->nameText = Label(o, "NameText", {-80, 22}, {360, 60}, 38, "", TextAnchor::MiddleLeft);
        row->stageNameText = Label(o, "StageNameText", {-80, -36}, {360, 44}, 28, "", TextAnchor::MiddleLeft,
                                   Palette::SoftInk);
        // The badge lies over the top of the icon: it covers y from 30 to 74, the icon reaches 55
        // and the card ends at 75. A taller badge would stick out of the row.
        row->saleImage = Picture(o, "SaleImage", {-330, 52}, {120, 44}, {0.9f, 0.25f, 0.25f}, "pill");
        Label(row->saleImage.Get(), "Label", {0, 0}, {120, 44}, 26, "diamondshop.sale", TextAnchor::MiddleCenter,
              Palette::White);
        row->countDownText = Label(o, "CountDownText", {150, 48}, {200, 44}, 28, "", TextAnchor::MiddleCenter,
                                   {0.85f, 0.2f, 0.2f});
        row->priceAreaImage = Picture(o, "PriceAreaImage", {290, -10}, {220, 100}, {0.93f, 0.97f, 1.0f}, "pill");
        row->plusImage = Icon(row->priceAreaImage.Get(), "PlusImage", {-62, 0}, 64, "diamond", Palette::DiamondIcon);
        row->plusSpriteList = {"diamond_off", "diamond"};
        // A child of the row and not of the price area, so hiding or moving priceAreaImage leaves
        // this text where it is. It is created after the area in order to be drawn on top of it.
        row->priceText = Label(o, "PriceText", {310, -10}, {160, 90}, 40, "");
        row->rackPriceColor = Color(0.85f, 0.15f, 0.15f);
        row->getablePriceColor = Color(0, 0, 0);
        Handle<DecorationObjePurchaseNode> self(row);
        o->GetComponent<Button>()->onClick.AddListener(Bind(self, &DecorationObjePurchaseNode::BuyCheckOpen));
        return o;
    };
}

// The diamond page's first showing opens its tutorial page (the tutorial shows each page once).
class TutorialOnShow final : public Component {
public:
    int tutorialId = 6;
    void OnEnable() override {
        // OnEnable can come when no controller instance exists; the showing then passes without a
        // tutorial request.
        if (GameController::instance) GameController::instance->TutorialSet(tutorialId);
    }
};

} // namespace

// Call it once per scene: a second call would add another set of pages, popups and listeners and
// lower the close button by a further 30. If a required part is absent it returns before changing
// anything.
void BuildDiamondShopScreen(GameSceneParts& s) {
    // The initialisers fill the fields by position, so a new field needs its value at the same
    // place in the list. Without steps or a controller, the values read through them are null.
    struct {
        GameObject* dialog;
        GameObject* dialogs;
        GameController* controller;
        DiamondItemShopManager* shop;
        UtilityTabManager* tab;
        LeaveAloneManager* leaveAloneManager;
        AdRewardManager* adRewardManager;
    } refs{s.diamondDialog,
           s.dialogs,
           s.controller,
           s.diamondShop,
           s.steps ? s.steps->diamondItemShopTab.Get() : nullptr,
           s.steps ? s.steps->leaveAloneManager.Get() : nullptr,
           s.controller ? s.controller->adRewardManager.Get() : nullptr};
    // Only these three, and the dialog's "Body" below, are required. The tab manager is tested
    // again where it is used, while the idle-earnings and advert managers are passed on even when
    // null.
    if (!refs.dialog || !refs.shop || !refs.dialogs) return;
    GameObject* body = refs.dialog->FindChild("Body");
    if (!body) return;
    if (GameObject* title = body->FindChild("Title")) Localization::SetLocalizationText("diamondshop.title", title->GetComponent<Text>());
    if (GameObject* close = body->FindChild("CloseButton/Label"))
        Localization::SetLocalizationText("common.close", close->GetComponent<Text>());
    // The close button sits below the pages' lower edge, so nothing of a list hides under it.
    if (GameObject* close = body->FindChild("CloseButton"))
        if (auto* r = close->GetComponent<RectTransform>()) r->anchoredPosition.y -= 30;

    // The total, under the title.
    GameObject* total = Picture(body, "Diamond", {0, 500}, {300, 70}, {0.2f, 0.3f, 0.45f}, "pill");
    Icon(total, "DiamondIcon", {-110, 0}, 56, "diamond", Palette::DiamondIcon);
    Text* totalText = Label(total, "DiamondText", {25, 0}, {220, 70}, 40, "", TextAnchor::MiddleCenter, Palette::White);
    // The label starts empty and no text is set here; the counter gets the item type and the label
    // it is to serve.
    auto* counter = totalText->GetGameObject()->AddComponent<DiamondTextSet>();
    counter->itemType = ItemType::Diamond;
    counter->uILabel = totalText;

    // Tab bar.
    GameObject* tabs = GameObject::Create("TabBar", body);
    Rect(tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 415}, {PageWidth, 100});
    // Two tabs of 420 centred at -215 and 215 cover -425 to -5 and 5 to 425, which leaves a gap of
    // 10 between them and 5 at each end of the bar.
    Button* diamondTab = MakeButton(tabs, "DiamondTab", {-215, 0}, {420, 90}, "diamondshop.tab.diamond",
                                     ShopLook(Palette::Button, false));
    Button* interiorTab =
        MakeButton(tabs, "InteriorTab", {215, 0}, {420, 90}, "diamondshop.tab.interior",
                   ShopLook(Palette::Button, false));
    // The marker slides under the tabs: it takes a tab's x in a track of its own below them.
    GameObject* track = GameObject::Create("SliderTrack", tabs);
    Rect(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -54}, {PageWidth, 12});
    // Starts at the diamond tab's x, in step with the page left active at the end of the build.
    // Changing the first page means changing both.
    GameObject* slider = Picture(track, "SliderImage", {-215, 0}, {420, 12}, {0.85f, 0.45f, 0.15f}, "bar");

    // Pages.
    const Vector2 pagePos{0, -85}, pageSize{PageWidth, 880};
    // Both pages fill the same rectangle, so only one should be active at a time. Its upper edge
    // is at -85 + 440 = 355, just where the marker ends: 415 - 54 - 6 = 355. Moving the tab bar or
    // the page alone opens a gap or an overlap.
    ScrollView shopPage = MakeScrollView(body, "ShopParent", pagePos, pageSize, Palette::ShopPage, true);
    ScrollView interiorPage =
        MakeScrollView(body, "InteriorParent", pagePos, pageSize, Palette::ShopPage, true);
    GameObject* shopContent = shopPage.content->GetGameObject();
    GameObject* interiorContent = interiorPage.content->GetGameObject();
    shopPage.root->AddComponent<TutorialOnShow>();

    // Dialogs of the shop, above it.
    GameObject* buyDialog = AddPopup(refs.dialogs, "BuyCheckDialog", "buycheck.title", {820, 900});
    // One confirmation serves both pages: the ticket manager, the decorations component and the
    // decoration rows get this same pointer. Icon, name and price therefore start empty and belong
    // to whichever item is being asked about.
    auto* buyCheck = buyDialog->AddComponent<BuyCheck>();
    {
        GameObject* b = buyDialog->FindChild("Body");
        buyCheck->dialog = buyDialog;
        buyCheck->itemIconImage = Icon(b, "ItemIconImage", {0, 200}, 160, "", {0.85f, 0.7f, 0.5f});
        buyCheck->itemNameText = Label(b, "ItemNameText", {0, 60}, {740, 90}, 44, "");
        // The diamond and the amount are children of this pill, so deactivating it takes the whole
        // price away at once.
        buyCheck->priceParent = Picture(b, "PriceParent", {0, -40}, {300, 80}, {0.93f, 0.97f, 1.0f}, "pill");
        Icon(buyCheck->priceParent.Get(), "PriceIcon", {-100, 0}, 56, "diamond", Palette::DiamondIcon);
        buyCheck->pricevalueText = Label(buyCheck->priceParent.Get(), "PricevalueText", {30, 0}, {200, 80}, 40, "");
        Label(b, "Question", {0, -140}, {740, 70}, 34, "buycheck.question");
        Button* confirm = MakeButton(b, "BuyButton", {0, -250}, {360, 110}, "buycheck.confirm", ShopLook(Palette::Use));
        Handle<BuyCheck> check(buyCheck);
        confirm->onClick.AddListener(Bind(check, &BuyCheck::BuyPush));
    }
    // Separate from the ticket success dialog below: this one goes to the manager and has a fixed
    // diamond picture, while the other goes to the ticket rows, which also get its image to set.
    GameObject* purchaseSuccess =
        AddPopup(refs.dialogs, "PurchaseSuccessDialog", "diamondshop.success.title", {760, 620});
    Text* purchaseSuccessText;
    {
        GameObject* b = purchaseSuccess->FindChild("Body");
        Icon(b, "DiamondIcon", {0, 110}, 130, "diamond", Palette::DiamondIcon);
        purchaseSuccessText = Label(b, "PurchaseSuccessItemNameText", {0, -30}, {700, 90}, 46, "");
    }
    // Must be complete before the TicketRow calls further down, since each takes a copy; a field
    // set after them would not reach the rows.
    Shared shared;
    shared.successDialog = AddPopup(refs.dialogs, "TicketSuccessDialog", "diamondshop.ticket.success", {760, 620});
    {
        GameObject* b = shared.successDialog->FindChild("Body");
        shared.successImage = Icon(b, "SuccessItemNameImage", {0, 110}, 130, "", Palette::White);
        shared.successText = Label(b, "SuccessItemNameText", {0, -30}, {700, 90}, 46, "");
    }
    shared.failureDialog = AddPopup(refs.dialogs, "TicketFailureDialog", "diamondshop.failure.title", {760, 620});
    Label(shared.failureDialog->FindChild("Body"), "MessageText", {0, 30}, {700, 260}, 36, "diamondshop.failure");
    // Both kinds of row get this whole list. Positions 0 to 2 hold the time tickets' icons and 3
    // to 5 the video ticket's, so shortening or reordering one group shifts what the other finds
    // at its positions.
    shared.ticketIcons = {"TicketIconShort", "TicketIconMidium", "TicketIconLong",
                          "VideoTicketIcon",  "VideoTicketIcon",  "VideoTicketIcon"};

    // The diamond page: free diamonds, then the two ticket lists.
    auto* manager = refs.shop->GetGameObject()->AddComponent<DiamondShopManager>();
    shared.manager = manager;
    GameObject* free = Section(shopContent, "DiamondShop", "diamondshop.free.title");
    {
        // The button is made to look like a row: card sprite, row colour and no caption of its
        // own. The texts and the icon are laid over it as children, so the whole card takes the
        // tap.
        Button* button =
            MakeButton(free, "AdDiamondButton", {0, 0}, {RowWidth, 170}, "", ShopLook(Palette::ShopRow, false));
        GameObject* b = button->GetGameObject();
        b->GetComponent<Image>()->sprite = "card";
        manager->adDiamondButton = button;
        manager->adDiamondPlusImage = Icon(b, "AdDiamondPlusImage", {-320, 0}, 120, "diamond", Palette::DiamondIcon);
        manager->adDiamondPlusSpriteList = {"diamond_wait", "diamond_plus"};
        manager->adDiamondValueText = Label(b, "AdDiamondValueText", {-70, 25}, {360, 80}, 44, "", TextAnchor::MiddleLeft);
        Label(b, "Hint", {-70, -40}, {360, 50}, 28, "diamondshop.free.hint", TextAnchor::MiddleLeft,
              Palette::SoftInk);
        manager->adDiamondTimeText =
            Label(b, "AdDiamondTimeText", {250, 0}, {280, 110}, 34, "", TextAnchor::MiddleCenter, {0.2f, 0.45f, 0.8f});
        Handle<DiamondShopManager> m(manager);
        button->onClick.AddListener(Bind(m, &DiamondShopManager::AdDiamondGet));
    }
    // These two sections get only their headers here. The manager receives each twice, as the
    // section itself and as the parent for the rows its prefab makes.
    GameObject* timeSection = Section(shopContent, "TimeTicketShop", "diamondshop.timeticket.title");
    GameObject* videoSection = Section(shopContent, "VideoSkipTicketShop", "diamondshop.videoticket.title");
    manager->gameController = refs.controller;
    manager->diamondItemShopManager = refs.shop;
    manager->adRewardManager = refs.adRewardManager;
    manager->scrollRect = shopPage.scroll;
    manager->scrollSpeed = 40; // 4,000 canvas units a second: any section in well under a second
    manager->timeTicketShop = timeSection;
    manager->videoSkipTicketShop = videoSection;
    manager->diamondShop = refs.dialog;
    manager->timeTicketNode = TicketRow(shared, true);
    manager->videoSkipTicketNode = TicketRow(shared, false);
    manager->timeTicketParent = timeSection;
    manager->videoSkipTicketParent = videoSection;
    manager->buyCheck = buyCheck;
    manager->purchaseSuccessDialog = purchaseSuccess;
    manager->purchaseSuccessItemNameText = purchaseSuccessText;
    manager->failureDialog = shared.failureDialog;

    // The interior page: the idle cap the decorations raise, then the decorations.
    // On the page itself: every showing of the page re-reads the next releasable cup.
    auto* decorations = interiorPage.root->AddComponent<DecorationObjePurchase>();
    {
        GameObject* cap =
            Picture(interiorContent, "LeaveAloneTime", {0, 0}, {RowWidth, 120}, Palette::Section, "header");
        Label(cap, "Label", {-120, 20}, {540, 60}, 34, "diamondshop.leavealone.cap", TextAnchor::MiddleLeft);
        Label(cap, "Hint", {-120, -30}, {540, 44}, 26, "diamondshop.leavealone.each", TextAnchor::MiddleLeft,
              Palette::SoftInk);
        // Right-aligned, with its right edge at 220 + 80 = 300, where the left-aligned unit begins
        // (350 - 50). Number and unit thus stay together however many digits there are.
        decorations->leaveAloneTimeText = Label(cap, "LeaveAloneTimeText", {220, 0}, {160, 90}, 48, "", TextAnchor::MiddleRight);
        Label(cap, "Unit", {350, 0}, {100, 90}, 32, "diamondshop.minutes", TextAnchor::MiddleLeft);
        // A stack of its own below the cap, so that nodeParent holds nothing but decoration rows
        // and replacing them can't touch the cap.
        GameObject* rows = GameObject::Create("DecorationList", interiorContent);
        Rect(rows, {0.5f, 1}, {0.5f, 1}, {0, 0}, {PageWidth, 100}, {0.5f, 1});
        auto* stack = rows->AddComponent<RowStack>();
        stack->padding = 0;
        stack->spacing = 12;
        decorations->node = DecorationRow(buyCheck);
        decorations->nodeParent = rows;
    }
    decorations->leaveAloneManager = refs.leaveAloneManager;
    decorations->buyCheck = buyCheck;

    // The shop gets the page roots, the objects to switch, along with the components that run each
    // page. It and the ticket manager now point to each other.
    refs.shop->shopParent = shopPage.root;
    refs.shop->interiorParent = interiorPage.root;
    refs.shop->decorationObjePurchase = decorations;
    refs.shop->diamondShopManager = manager;
    refs.shop->utilityTabManager = refs.tab;

    if (refs.tab) {
        refs.tab->sliderImage = slider->GetComponent<Image>();
        // Same order as the loop below, which gives the diamond tab id 1 and the interior tab id
        // 2. Reordering one list without the other would make the marker and the page disagree.
        refs.tab->tabList = {diamondTab->GetGameObject(), interiorTab->GetGameObject()};
        // No pages on the bar: the shop switches them itself, at once (DiamondItemShopManager::TabChange).
    }
    Handle<DiamondItemShopManager> shop(refs.shop);
    int tabId = 1;
    for (Button* b : {diamondTab, interiorTab}) {
        // OnClick takes no argument, so each button carries its id in a component of its own.
        auto* tab = b->GetGameObject()->AddComponent<DiamondItemTab>();
        tab->diamondItemShopManager = refs.shop;
        tab->tabId = tabId++;
        Handle<DiamondItemTab> t(tab);
        b->onClick.AddListener(Bind(t, &DiamondItemTab::OnClick));
    }
    // Done last, when the page is built and wired; the diamond page stays active as the first one
    // shown.
    interiorPage.root->SetActive(false);

    // The dialogs that send the player here for tickets open the diamond page at the time tickets.
    if (s.steps) {
        // Each of these dialogs is optional; one that is absent is skipped and the shop still
        // works.
        if (AirFlowManager* airFlow = s.steps->airFlowGetVideoDialog.Get()) airFlow->shopManger = manager;
        if (PointBoostManger* boost = s.steps->pointBoostVidelDialog.Get()) boost->shopManger = manager;
    }
    if (s.pointVideoDialog)
        if (GameObject* toShop = s.pointVideoDialog->FindChild("Body/ShopMoveButton"))
            if (auto* button = toShop->GetComponent<Button>()) {
                Handle<DiamondShopManager> m(manager);
                // The argument is fixed when the listener is bound, so each tap calls ShopMove(1).
                button->onClick.AddListener(Bind(m, &DiamondShopManager::ShopMove, 1));
            }
}

} // namespace Content

#include "content/DiamondShopScreen.h"

#include <string>
#include <vector>

#include "content/GameSceneParts.h"
#include "content/RowStack.h"
#include "data/MstData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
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
#include "progression/PointBoostManger.h"
#include "progression/TicketNode.h"
#include "progression/UtilityTabManager.h"

namespace Content {
namespace {

using namespace Engine;

const Color Ink(0.25f, 0.18f, 0.12f);
const Color RowColor(1.0f, 0.99f, 0.96f);
const Color SectionColor(0.93f, 0.85f, 0.72f);
const Color PriceButtonColor(0.36f, 0.62f, 0.92f);
const Color UseButtonColor(0.45f, 0.75f, 0.4f);
const Color DisabledTint(0.62f, 0.62f, 0.62f);
constexpr float PageWidth = 860;
constexpr float RowWidth = 820;

RectTransform* Rect(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                    Vector2 pivot = {0.5f, 0.5f}) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    r->pivot = pivot;
    return r;
}

GameObject* Panel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, Color color,
                  const std::string& sprite = "") {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* img = o->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    return o;
}

Image* Icon(GameObject* parent, const std::string& name, Vector2 pos, float size, const std::string& sprite,
            Color color) {
    Image* img = Panel(parent, name, pos, {size, size}, color, sprite)->GetComponent<Image>();
    img->raycastTarget = false;
    return img;
}

// A label; a key fills it from the translation table and follows the language.
Text* Label(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
            const std::string& key = "", TextAnchor align = TextAnchor::MiddleCenter, Color color = Ink) {
    GameObject* o = GameObject::Create(name, parent);
    Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    if (!key.empty()) Localization::SetLocalizationText(key, t);
    return t;
}

// A button drawn greyed while it is not interactable (the renderer draws every button alike).
class DisabledLook final : public Component {
public:
    Image* image = nullptr;
    Button* button = nullptr;
    Color normal;
    void Update() override {
        if (image && button) image->color = button->IsInteractable() ? normal : DisabledTint;
    }
};

Button* MakeButton(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& key,
                   Color color, int fontSize = 34) {
    GameObject* o = Panel(parent, name, pos, size, color, "button");
    Label(o, "Label", {0, 0}, size, fontSize, key, TextAnchor::MiddleCenter, key.empty() ? Ink : Color(1, 1, 1));
    auto* button = o->AddComponent<Button>();
    auto* look = o->AddComponent<DisabledLook>();
    look->image = o->GetComponent<Image>();
    look->button = button;
    look->normal = color;
    return button;
}

// A dialog over the shop: a shade that blocks what is behind it and a body with a title and a close button.
GameObject* AddDialog(GameObject* dialogs, const std::string& name, const std::string& titleKey, Vector2 size) {
    GameObject* d = GameObject::Create(name, dialogs);
    Rect(d, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    d->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    GameObject* body = Panel(d, "Body", {0, 0}, size, {0.99f, 0.95f, 0.87f}, "dialog");
    Label(body, "Title", {0, size.y / 2 - 70}, {size.x - 60, 90}, 46, titleKey);
    Button* close = MakeButton(body, "CloseButton", {0, -size.y / 2 + 80}, {300, 100}, "common.close",
                               {0.75f, 0.66f, 0.55f});
    Handle<GameObject> self(d);
    close->onClick.AddListener([self] {
        if (GameObject* o = self.Get()) o->SetActive(false);
    });
    d->SetActive(false);
    return d;
}

// A scroll view filling 'size' under 'parent'; its content hangs from the top and stacks its children.
struct ScrollPage {
    GameObject* page = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
};

ScrollPage MakeScrollPage(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    ScrollPage p;
    p.page = GameObject::Create(name, parent);
    Rect(p.page, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    GameObject* viewport = GameObject::Create("Viewport", p.page);
    auto* viewRect = Rect(viewport, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* back = viewport->AddComponent<Image>();
    back->color = Color(0.96f, 0.9f, 0.8f);
    viewport->AddComponent<Mask>();
    p.content = GameObject::Create("Content", viewport);
    auto* contentRect = Rect(p.content, {0.5f, 1}, {0.5f, 1}, {0, 0}, {PageWidth, size.y}, {0.5f, 1});
    auto* stack = p.content->AddComponent<RowStack>();
    stack->root = true;
    p.scroll = p.page->AddComponent<ScrollRect>();
    p.scroll->horizontal = false;
    p.scroll->viewport = Handle<RectTransform>(viewRect);
    p.scroll->content = Handle<RectTransform>(contentRect);
    p.scroll->movementType = MovementType::Clamped;
    // The indicator along the right edge, in the margin beside the rows (20 units a side), not scrolled.
    GameObject* track = GameObject::Create("ScrollbarTrack", p.page);
    Rect(track, {1, 0}, {1, 1}, {-8, 0}, {12, -16});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->sprite = "ScrollbarTrack";
    trackImage->color = Color(0.25f, 0.18f, 0.12f, 0.15f);
    trackImage->raycastTarget = false;
    GameObject* handle = GameObject::Create("Handle", track);
    auto* handleRect = Rect(handle, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* handleImage = handle->AddComponent<Image>();
    handleImage->sprite = "ScrollbarHandle";
    handleImage->color = Color(0.5f, 0.34f, 0.2f);
    handleImage->raycastTarget = false;
    p.scroll->verticalIndicator = Handle<RectTransform>(handleRect);
    return p;
}

// A section of a page: a header, then its rows (a nested stack).
GameObject* Section(GameObject* content, const std::string& name, const std::string& titleKey) {
    GameObject* s = GameObject::Create(name, content);
    Rect(s, {0.5f, 1}, {0.5f, 1}, {0, 0}, {PageWidth, 100}, {0.5f, 1});
    auto* stack = s->AddComponent<RowStack>();
    stack->padding = 0;
    stack->spacing = 12;
    GameObject* header = Panel(s, "Header", {0, 0}, {RowWidth, 70}, SectionColor, "header");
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
    return [shared, timeTicket](GameObject* parent) {
        GameObject* o = Panel(parent, timeTicket ? "TimeTicketNode" : "VideoSkipTicketNode", {0, 0}, {RowWidth, 150},
                              RowColor, "card");
        auto* row = o->AddComponent<TicketNode>();
        row->valueImage = Icon(o, "ValueImage", {-330, 0}, 110, "",
                               timeTicket ? Color(1.0f, 0.78f, 0.35f) : Color(0.55f, 0.82f, 0.5f));
        row->valueSpriteArray = shared.ticketIcons;
        row->valueText = Label(o, timeTicket ? "TimeValueText" : "TicketValueText", {-90, 0}, {340, 100}, 44, "",
                               TextAnchor::MiddleLeft);
        if (timeTicket) {
            row->possession = Panel(o, "Possession", {110, 0}, {130, 80}, {0.98f, 0.8f, 0.35f}, "badge");
            Label(row->possession, "Label", {-28, 0}, {70, 60}, 26, "diamondshop.held");
            row->possessionText = Label(row->possession, "PossessionText", {34, 0}, {60, 60}, 34);
            row->useTicketButton =
                MakeButton(o, "UseTicketButton", {290, 0}, {220, 110}, "diamondshop.use", UseButtonColor);
        }
        row->priceButton = MakeButton(o, "PriceButton", {290, 0}, {220, 110}, "", PriceButtonColor);
        GameObject* priceObject = row->priceButton->GetGameObject();
        row->priceIcon = Icon(priceObject, "PriceIcon", {-60, 0}, 60, "diamond", {0.55f, 0.9f, 1.0f});
        row->normalPriceSprite = row->notBuyPriceSprite = "diamond";
        row->priceText = priceObject->FindChild("Label")->GetComponent<Text>();
        row->priceText->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition = {30, 0};
        row->priceNormalColor = Color(1, 1, 1);
        row->notBuyColor = Color(0.55f, 0.02f, 0.02f); // a dark red that reads on the grey button
        row->successDialog = shared.successDialog;
        row->successItemNameImage = shared.successImage;
        row->successItemNameText = shared.successText;
        row->failureDialog = shared.failureDialog;
        Handle<TicketNode> self(row);
        auto tap = [self] {
            if (TicketNode* r = self.Get()) r->GetPoint();
        };
        if (row->useTicketButton) row->useTicketButton->onClick.AddListener(tap);
        row->priceButton->onClick.AddListener(tap);
        return o;
    };
}

Prefab DecorationRow(BuyCheck* buyCheck) {
    return [buyCheck](GameObject* parent) {
        GameObject* o = Panel(parent, "DecorationObjePurchaseNode", {0, 0}, {RowWidth, 150}, RowColor, "card");
        auto* row = o->AddComponent<DecorationObjePurchaseNode>();
        o->AddComponent<Button>();
        row->buyCheck = buyCheck;
        row->itemIconImage = Icon(o, "ItemIconImage", {-330, 0}, 110, "", {0.85f, 0.7f, 0.5f});
        row->nameText = Label(o, "NameText", {-80, 22}, {360, 60}, 38, "", TextAnchor::MiddleLeft);
        row->stageNameText = Label(o, "StageNameText", {-80, -36}, {360, 44}, 28, "", TextAnchor::MiddleLeft,
                                   {0.5f, 0.42f, 0.35f});
        row->saleImage = Panel(o, "SaleImage", {-330, 52}, {120, 44}, {0.9f, 0.25f, 0.25f}, "pill");
        Label(row->saleImage, "Label", {0, 0}, {120, 44}, 26, "diamondshop.sale", TextAnchor::MiddleCenter,
              {1, 1, 1});
        row->countDownText = Label(o, "CountDownText", {150, 48}, {200, 44}, 28, "", TextAnchor::MiddleCenter,
                                   {0.85f, 0.2f, 0.2f});
        row->priceAreaImage = Panel(o, "PriceAreaImage", {290, -10}, {220, 100}, {0.93f, 0.97f, 1.0f}, "pill");
        row->plusImage = Icon(row->priceAreaImage, "PlusImage", {-62, 0}, 64, "diamond", {0.55f, 0.9f, 1.0f});
        row->plusSpriteList = {"diamond_off", "diamond"};
        row->priceText = Label(o, "PriceText", {310, -10}, {160, 90}, 40);
        row->rackPriceColor = Color(0.85f, 0.15f, 0.15f);
        row->getablePriceColor = Color(0, 0, 0);
        Handle<DecorationObjePurchaseNode> self(row);
        o->GetComponent<Button>()->onClick.AddListener([self] {
            if (DecorationObjePurchaseNode* r = self.Get()) r->BuyCheckOpen();
        });
        return o;
    };
}

// The diamond page's first showing opens its tutorial page (the tutorial shows each page once).
class TutorialOnShow final : public Component {
public:
    int tutorialId = 6;
    void OnEnable() override {
        if (GameController::instance) GameController::instance->TutorialSet(tutorialId);
    }
};

} // namespace

void BuildDiamondShopScreen(GameSceneParts& s) {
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
           s.controller ? s.controller->diamondItemShopTab : nullptr,
           s.controller ? s.controller->leaveAloneManager : nullptr,
           s.controller ? s.controller->adRewardManager : nullptr};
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
    GameObject* total = Panel(body, "Diamond", {0, 500}, {300, 70}, {0.2f, 0.3f, 0.45f}, "pill");
    Icon(total, "DiamondIcon", {-110, 0}, 56, "diamond", {0.55f, 0.9f, 1.0f});
    Text* totalText = Label(total, "DiamondText", {25, 0}, {220, 70}, 40, "", TextAnchor::MiddleCenter, {1, 1, 1});
    auto* counter = totalText->GetGameObject()->AddComponent<DiamondTextSet>();
    counter->itemType = ItemType::Diamond;
    counter->uILabel = totalText;

    // Tab bar.
    GameObject* tabs = GameObject::Create("TabBar", body);
    Rect(tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 415}, {PageWidth, 100});
    Button* diamondTab = MakeButton(tabs, "DiamondTab", {-215, 0}, {420, 90}, "diamondshop.tab.diamond", {0.98f, 0.86f, 0.6f});
    Button* interiorTab =
        MakeButton(tabs, "InteriorTab", {215, 0}, {420, 90}, "diamondshop.tab.interior", {0.98f, 0.86f, 0.6f});
    for (Button* b : {diamondTab, interiorTab}) b->GetGameObject()->FindChild("Label")->GetComponent<Text>()->color = Ink;
    // The marker slides under the tabs: it takes a tab's x in a track of its own below them.
    GameObject* track = GameObject::Create("SliderTrack", tabs);
    Rect(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -54}, {PageWidth, 12});
    GameObject* slider = Panel(track, "SliderImage", {-215, 0}, {420, 12}, {0.85f, 0.45f, 0.15f}, "bar");

    // Pages.
    const Vector2 pagePos{0, -85}, pageSize{PageWidth, 880};
    ScrollPage shopPage = MakeScrollPage(body, "ShopParent", pagePos, pageSize);
    ScrollPage interiorPage = MakeScrollPage(body, "InteriorParent", pagePos, pageSize);
    shopPage.page->AddComponent<TutorialOnShow>();

    // Dialogs of the shop, above it.
    GameObject* buyDialog = AddDialog(refs.dialogs, "BuyCheckDialog", "buycheck.title", {820, 900});
    auto* buyCheck = buyDialog->AddComponent<BuyCheck>();
    {
        GameObject* b = buyDialog->FindChild("Body");
        buyCheck->dialog = buyDialog;
        buyCheck->itemIconImage = Icon(b, "ItemIconImage", {0, 200}, 160, "", {0.85f, 0.7f, 0.5f});
        buyCheck->itemNameText = Label(b, "ItemNameText", {0, 60}, {740, 90}, 44);
        buyCheck->priceParent = Panel(b, "PriceParent", {0, -40}, {300, 80}, {0.93f, 0.97f, 1.0f}, "pill");
        Icon(buyCheck->priceParent, "PriceIcon", {-100, 0}, 56, "diamond", {0.55f, 0.9f, 1.0f});
        buyCheck->pricevalueText = Label(buyCheck->priceParent, "PricevalueText", {30, 0}, {200, 80}, 40);
        Label(b, "Question", {0, -140}, {740, 70}, 34, "buycheck.question");
        Button* confirm = MakeButton(b, "BuyButton", {0, -250}, {360, 110}, "buycheck.confirm", UseButtonColor);
        Handle<BuyCheck> check(buyCheck);
        confirm->onClick.AddListener([check] {
            if (BuyCheck* c = check.Get()) c->BuyPush();
        });
    }
    GameObject* purchaseSuccess = AddDialog(refs.dialogs, "PurchaseSuccessDialog", "diamondshop.success.title", {760, 620});
    Text* purchaseSuccessText;
    {
        GameObject* b = purchaseSuccess->FindChild("Body");
        Icon(b, "DiamondIcon", {0, 110}, 130, "diamond", {0.55f, 0.9f, 1.0f});
        purchaseSuccessText = Label(b, "PurchaseSuccessItemNameText", {0, -30}, {700, 90}, 46);
    }
    Shared shared;
    shared.successDialog = AddDialog(refs.dialogs, "TicketSuccessDialog", "diamondshop.ticket.success", {760, 620});
    {
        GameObject* b = shared.successDialog->FindChild("Body");
        shared.successImage = Icon(b, "SuccessItemNameImage", {0, 110}, 130, "", {1, 1, 1});
        shared.successText = Label(b, "SuccessItemNameText", {0, -30}, {700, 90}, 46);
    }
    shared.failureDialog = AddDialog(refs.dialogs, "TicketFailureDialog", "diamondshop.failure.title", {760, 620});
    Label(shared.failureDialog->FindChild("Body"), "MessageText", {0, 30}, {700, 260}, 36, "diamondshop.failure");
    shared.ticketIcons = {"TicketIconShort", "TicketIconMidium", "TicketIconLong",
                          "VideoTicketIcon",  "VideoTicketIcon",  "VideoTicketIcon"};

    // The diamond page: free diamonds, then the two ticket lists.
    auto* manager = refs.shop->GetGameObject()->AddComponent<DiamondShopManager>();
    shared.manager = manager;
    GameObject* free = Section(shopPage.content, "DiamondShop", "diamondshop.free.title");
    {
        Button* button = MakeButton(free, "AdDiamondButton", {0, 0}, {RowWidth, 170}, "", RowColor);
        GameObject* b = button->GetGameObject();
        b->GetComponent<Image>()->sprite = "card";
        manager->adDiamondButton = button;
        manager->adDiamondPlusImage = Icon(b, "AdDiamondPlusImage", {-320, 0}, 120, "diamond", {0.55f, 0.9f, 1.0f});
        manager->adDiamondPlusSpriteList = {"diamond_wait", "diamond_plus"};
        manager->adDiamondValueText = Label(b, "AdDiamondValueText", {-70, 25}, {360, 80}, 44, "", TextAnchor::MiddleLeft);
        Label(b, "Hint", {-70, -40}, {360, 50}, 28, "diamondshop.free.hint", TextAnchor::MiddleLeft,
              {0.5f, 0.42f, 0.35f});
        manager->adDiamondTimeText =
            Label(b, "AdDiamondTimeText", {250, 0}, {280, 110}, 34, "", TextAnchor::MiddleCenter, {0.2f, 0.45f, 0.8f});
        Handle<DiamondShopManager> m(manager);
        button->onClick.AddListener([m] {
            if (DiamondShopManager* s = m.Get()) s->AdDiamondGet();
        });
    }
    GameObject* timeSection = Section(shopPage.content, "TimeTicketShop", "diamondshop.timeticket.title");
    GameObject* videoSection = Section(shopPage.content, "VideoSkipTicketShop", "diamondshop.videoticket.title");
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
    auto* decorations = interiorPage.page->AddComponent<DecorationObjePurchase>();
    {
        GameObject* cap = Panel(interiorPage.content, "LeaveAloneTime", {0, 0}, {RowWidth, 120}, SectionColor, "header");
        Label(cap, "Label", {-120, 20}, {540, 60}, 34, "diamondshop.leavealone.cap", TextAnchor::MiddleLeft);
        Label(cap, "Hint", {-120, -30}, {540, 44}, 26, "diamondshop.leavealone.each", TextAnchor::MiddleLeft,
              {0.5f, 0.42f, 0.35f});
        decorations->leaveAloneTimeText = Label(cap, "LeaveAloneTimeText", {220, 0}, {160, 90}, 48, "", TextAnchor::MiddleRight);
        Label(cap, "Unit", {350, 0}, {100, 90}, 32, "diamondshop.minutes", TextAnchor::MiddleLeft);
        GameObject* rows = GameObject::Create("DecorationList", interiorPage.content);
        Rect(rows, {0.5f, 1}, {0.5f, 1}, {0, 0}, {PageWidth, 100}, {0.5f, 1});
        auto* stack = rows->AddComponent<RowStack>();
        stack->padding = 0;
        stack->spacing = 12;
        decorations->node = DecorationRow(buyCheck);
        decorations->nodeParent = rows;
    }
    decorations->leaveAloneManager = refs.leaveAloneManager;
    decorations->buyCheck = buyCheck;

    refs.shop->shopParent = shopPage.page;
    refs.shop->interiorParent = interiorPage.page;
    refs.shop->decorationObjePurchase = decorations;
    refs.shop->diamondShopManager = manager;
    refs.shop->utilityTabManager = refs.tab;

    if (refs.tab) {
        refs.tab->sliderImage = slider->GetComponent<Image>();
        refs.tab->tabList = {diamondTab->GetGameObject(), interiorTab->GetGameObject()};
        // No pages on the bar: the shop switches them itself, at once (DiamondItemShopManager::TabChange).
    }
    Handle<DiamondItemShopManager> shop(refs.shop);
    int tabId = 1;
    for (Button* b : {diamondTab, interiorTab}) {
        auto* tab = b->GetGameObject()->AddComponent<DiamondItemTab>();
        tab->diamondItemShopManager = refs.shop;
        tab->tabId = tabId++;
        Handle<DiamondItemTab> t(tab);
        b->onClick.AddListener([t] {
            if (DiamondItemTab* x = t.Get()) x->OnClick();
        });
    }
    interiorPage.page->SetActive(false);

    // The dialogs that send the player here for tickets open the diamond page at the time tickets.
    if (refs.controller) {
        if (refs.controller->airFlowGetVideoDialog) refs.controller->airFlowGetVideoDialog->shopManger = manager;
        if (refs.controller->pointBoostVidelDialog) refs.controller->pointBoostVidelDialog->shopManger = manager;
    }
    if (s.pointVideoDialog)
        if (GameObject* toShop = s.pointVideoDialog->FindChild("Body/ShopMoveButton"))
            if (auto* button = toShop->GetComponent<Button>()) {
                Handle<DiamondShopManager> m(manager);
                button->onClick.AddListener([m] {
                    if (DiamondShopManager* d = m.Get()) d->ShopMove(1);
                });
            }
}

} // namespace Content

/*
 * Builds the core item shop inside an existing dialog: a header with two currency counters, three
 * tabbed pages (balls, cup level-up, stage objects), two skill rows and one purchase confirmation
 * shared by two of the pages. The code creates objects, fills the managers' public fields and
 * connects buttons to their methods; the purchases themselves are left to those managers. List
 * rows are handed over as prefab functions, which build one row per run. Most managers arrive in
 * GameSceneParts and have to exist first. The confirmation is built before the pages, and the
 * pages before the tabs, because each is passed on to the next.
 */
#include "content/CoreItemShopScreen.h"

#include <string>
#include <vector>

#include "content/GameScenePlay.h"
#include "content/UiKit.h"
#include "data/MstData.h"
#include "engine/core/Bind.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "play/BallThrow.h"
#include "play/EffectBase.h"
#include "play/GameController.h"
#include "play/StageManager.h"
#include "presentation/Localization.h"
#include "progression/AirFlowManager.h"
#include "progression/BallStatusManager.h"
#include "progression/BuyCheck.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/DiamondTextSet.h"
#include "progression/GameProgressSteps.h"
#include "progression/LeaveAloneManager.h"
#include "progression/PointBoostManger.h"
#include "progression/ShopMove.h"
#include "progression/SkillLevelUpNode.h"
#include "progression/StageObjePurchase.h"
#include "progression/UtilityTabManager.h"

namespace Content {
namespace {

using namespace Engine;

// Layout in canvas units (1080 × 1920). The shop's body covers the screen between the header and the footer's
// edge; the pages share one area under the tab bar, the skill rows sit below it.
constexpr Vector2 BodySize{1020, 1660};
// The page area is 545 + 300 = 845 units high. The tab bar is placed from PageTop and the two
// skill rows from PageBottom, so moving an edge moves its neighbours along with it.
constexpr float PageTop = 545, PageBottom = -300;
constexpr float PageWidth = 960;
// A level row is low enough that the five cups' rows fit the list under the quick level-up at once.
constexpr float BallRowHeight = 170, LevelRowHeight = 126;

// The two looks of a purchase button. Lists that hold both put ButtonOff at index 0 and ButtonOn
// at index 1.
const ShopSprite ButtonOn{"Button", Palette::Buy};
const ShopSprite ButtonOff{"ButtonOff", Palette::ButtonOff};

// A list row under the content's top: the index-th (from 0) of rows 'height' apart.
GameObject* ListRow(GameObject* parent, const std::string& name, int index, float height) {
    // Rows hang from the parent's top edge, so y is negative and gives the row's centre: with a
    // height of 170, index 0 lies at -85 and index 1 at -255. The panel is 12 lower than the step,
    // which leaves the gap between rows.
    return Panel(parent, name, {0.5f, 1}, {0.5f, 1}, {0, -height * (static_cast<float>(index) + 0.5f)},
                 {PageWidth - 36, height - 12}, Palette::Card, false);
}

std::vector<ShopSprite> CupIcons() {
    // One tint per cup over a shared sprite. The level-up page and the stage-object page both take
    // this list, so an index means the same icon on both; reordering the colours changes both
    // pages.
    const Color colors[] = {{0.95f, 0.95f, 0.98f}, {0.55f, 0.75f, 0.95f}, {0.6f, 0.6f, 0.62f},
                            {0.85f, 0.6f, 0.35f},  {0.95f, 0.75f, 0.85f}};
    std::vector<ShopSprite> icons;
    for (const Color& c : colors) icons.push_back({"CupIcon", c});
    return icons;
}

std::vector<ShopSprite> ObjeIcons() {
    std::vector<ShopSprite> icons;
    for (int i = 0; i < 21; ++i) {
        // t runs from 0 to 1 over seven icons and then starts again: icon 0 gets (0.55, 0.65,
        // 0.35), icon 6 gets (0.9, 0.45, 0.45), and icon 7 looks like icon 0.
        const float t = static_cast<float>(i % 7) / 6.0f;
        icons.push_back({"ObjeIcon", Color(0.55f + 0.35f * t, 0.45f + 0.2f * (1 - t), 0.35f + 0.1f * t)});
    }
    return icons;
}

// --- the confirmation dialog ---------------------------------------------------------------------------------

BuyCheck* BuildBuyCheckDialog(GameObject* dialogs) {
    // The root fills its parent with half-transparent black and carries the BuyCheck component;
    // the visible box is its child. BuyCheck gets the root as its dialog, so switching that one
    // object off removes shade and box together.
    GameObject* dialog = GameObject::Create("MemoryPointBuyCheckDialog", dialogs);
    Rect(dialog, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dialog->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    GameObject* body = Panel(dialog, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 700}, Palette::Cream);
    Label(body, "Title", {0, 270}, {760, 90}, 46, "shop.buycheck.title");
    auto* check = dialog->AddComponent<BuyCheck>();
    check->dialog = dialog;
    check->itemIconImage = Icon(body, "ItemIconImage", {0, 130}, 150);
    check->itemNameText = Label(body, "ItemNameText", {0, 10}, {760, 80}, 42, "");
    // Caption and amount share one parent, so the whole price line can be hidden or shown through
    // a single object.
    check->priceParent = GameObject::Create("PriceParent", body);
    Rect(check->priceParent.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {500, 70});
    Label(check->priceParent.Get(), "PriceCaption", {-110, 0}, {260, 70}, 36, "shop.buycheck.price", TextAnchor::MiddleRight);
    check->pricevalueText = Label(check->priceParent.Get(), "PricevalueText", {100, 0}, {240, 70}, 42, "", TextAnchor::MiddleLeft);
    Button* buy = MakeButton(body, "BuyButton", {-190, -250}, {320, 110}, "common.buy", Palette::Buy);
    Button* cancel = MakeButton(body, "CancelButton", {190, -250}, {320, 110}, "common.cancel");
    Handle<BuyCheck> target(check);
    buy->onClick.AddListener(Bind(target, &BuyCheck::BuyPush));
    cancel->onClick.AddListener(Bind(target, &BuyCheck::Close));
    // The dialog starts hidden, with its fields and listeners already set.
    dialog->SetActive(false);
    return check;
}

// --- balls ---------------------------------------------------------------------------------------------------

Prefab BallRowPrefab() {
    return [](GameObject* parent) {
        // Read before the row is created, so it counts the rows already there: the first gets
        // index 0 and the name BallPurchaseNode1. The position depends on this count alone, so the
        // parent may hold nothing but rows, and after removing an earlier row the next new one
        // would land on top of the last.
        const int index = static_cast<int>(parent->GetChildren().size());
        GameObject* row = ListRow(parent, "BallPurchaseNode" + std::to_string(index + 1), index, BallRowHeight);
        auto* node = row->AddComponent<BallPurchaseNode>();
        node->nameSelectColor = Palette::Ink;
        node->nameLockColor = Color(0.35f, 0.33f, 0.32f);
        node->frameImage = row->GetComponent<Image>();
        node->ballIcon = Icon(row, "BallIcon", {-370, 0}, 110);
        node->starImage = Icon(row, "StarImage", {-320, 45}, 46);
        // Three lines: the name, the throw power with its gauge, and the point rate that makes the ball worth
        // buying.
        node->ballNameText = Label(row, "BallNameText", {-110, 44}, {360, 52}, 36, "", TextAnchor::MiddleLeft);
        node->throwPowerNameText = Label(row, "ThrowPowerNameText", {-210, -6}, {160, 44}, 28, "shop.ball.power",
                                            TextAnchor::MiddleLeft);
        GaugeLook power;
        power.back = Color(0.2f, 0.15f, 0.1f, 0.5f);
        power.inset = 4;
        node->throwPowerGauge = Gauge(row, "ThrowPowerGaugeBack", "ThrowPowerGauge", {-20, -6}, {200, 22}, power);
        node->throwPowerText = Label(row, "ThrowPowerText", {110, -6}, {60, 44}, 28, "", TextAnchor::MiddleLeft);
        Label(row, "PointRateNameText", {-210, -52}, {160, 44}, 28, "shop.ball.rate", TextAnchor::MiddleLeft)->color =
            Palette::Ink;
        node->pointRateText = Label(row, "PointRateText", {-20, -52}, {200, 44}, 30, "", TextAnchor::MiddleLeft);
        node->pointRateText->color = Color(0.2f, 0.55f, 0.2f);
        node->throwPowerNameText->color = Palette::Ink;
        // The normal and the locked colour are equal here, so this caption looks the same in
        // either state, unlike the ball's name, which gets a separate lock colour.
        node->throwPowerNameNormalColor = node->throwPowerNameLockColor = Palette::Ink;

        Button* buy = MakeButton(row, "BuyButton", {320, 0}, {250, 120}, "", Palette::Buy);
        node->buyButton = buy;
        node->priceButtonFrame = buy->GetGameObject()->GetComponent<Image>();
        node->priceIconImage = Icon(buy->GetGameObject(), "PriceIconImage", {-85, 0}, 50);
        node->priceText = Label(buy->GetGameObject(), "PriceText", {25, 0}, {170, 80}, 36, "");
        // The Set button takes exactly the rectangle of the Buy button, so a row has room for only
        // one of the two at a time.
        Button* set = MakeButton(row, "SetButton", {320, 0}, {250, 120}, "", Palette::Button);
        node->setButton = set;
        node->setButtonImage = set->GetGameObject()->GetComponent<Image>();
        node->setIconImage = Icon(set->GetGameObject(), "SetIconImage", {-90, 0}, 40);
        // The caption is the child that MakeButton names "Label". The lookup goes by that name,
        // here and for the other buttons whose text a manager or node fills in.
        node->setText = set->GetGameObject()->FindChild("Label")->GetComponent<Text>();
        // Each run of the prefab binds its buttons to the node it has just made, so a press
        // reaches the row it belongs to.
        Handle<BallPurchaseNode> self(node);
        buy->onClick.AddListener(Bind(self, &BallPurchaseNode::Purchase));
        set->onClick.AddListener(Bind(self, &BallPurchaseNode::BallSet));
        return row;
    };
}

BallStatusManager* BuildBallPage(GameSceneParts& s, GameObject* pages, BuyCheck* buyCheck) {
    GameObject* page = GameObject::Create("BallPage", pages);
    Rect(page, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // With the present edges the view is 845 high and centred at (545 - 300) / 2 = 122.5.
    const float height = PageTop - PageBottom;
    RectTransform* content =
        MakeScrollView(page, "Scroll", {0, (PageTop + PageBottom) / 2}, {PageWidth, height}, Palette::ListBack).content;
    // Balls whose paid is 1 get no room in the list. The height has to cover the rows the manager
    // adds, since a row below it would be out of the scroll's reach. Ten counted balls, for
    // example, give 10 × 170 + 10 = 1710, about twice the view.
    int balls = 0;
    for (const BallMst& b : MstData::BallMsts) balls += b.paid == 1 ? 0 : 1;
    content->sizeDelta.y = BallRowHeight * static_cast<float>(balls) + 10;
    // This manager is created here and sits on the page object itself, whereas the cup and
    // stage-object managers arrive ready made in GameSceneParts. The caller gets the page back
    // through it.
    auto* manager = page->AddComponent<BallStatusManager>();
    manager->gameController = s.controller;
    manager->ballThrow = s.ballThrow;
    manager->stageManager = s.stageManager;
    manager->buyCheck = buyCheck;
    manager->ballPurchaceButtonOriginal = BallRowPrefab();
    manager->ballPurchaceButtonParent = content->GetGameObject();
    // Ids start at 1 and the list at 0, so the icon of ball id 5 is at index 4.
    for (int id = 1; id <= 12; ++id) manager->ballIconSprite.push_back({"BallIcon", BallColor(id)});
    return manager;
}

// --- cup level-up --------------------------------------------------------------------------------------------

Prefab LevelUpRowPrefab() {
    return [](GameObject* parent) {
        // Counted as in the ball rows, so objects other than rows must stay out of this parent.
        const int index = static_cast<int>(parent->GetChildren().size());
        GameObject* row = ListRow(parent, "LevelUpNode" + std::to_string(index + 1), index, LevelRowHeight);
        auto* node = row->AddComponent<LevelUpNode>();
        node->cupIconImage = Icon(row, "CupIconImage", {-380, 0}, 92);
        node->nameText = Label(row, "NameText", {-150, 24}, {320, 54}, 38, "", TextAnchor::MiddleLeft);
        node->nameText->resizeTextForBestFit = true; // a long cup name shrinks rather than running out of its line
        node->nameText->resizeTextMinSize = 26;
        node->nameText->resizeTextMaxSize = 38;
        node->levelText = Label(row, "LevelText", {-150, -28}, {320, 46}, 32, "", TextAnchor::MiddleLeft);
        Button* up = MakeButton(row, "LevelUpButton", {300, 0}, {300, 100}, "", Palette::Buy);
        node->upButton = up;
        node->upButtonImage = up->GetGameObject()->GetComponent<Image>();
        node->upButtonSpriteList = {ButtonOff, ButtonOn};
        node->costText = up->GetGameObject()->FindChild("Label")->GetComponent<Text>();
        node->costText->fontSize = 38;
        Handle<LevelUpNode> self(node);
        up->onClick.AddListener(Bind(self, &LevelUpNode::LevelUpButtonTap));
        return row;
    };
}

// "Lv UP" rising over the list and fading, one 0.6 s run per level-up.
Prefab LevelUpEffectPrefab() {
    return [](GameObject* parent) {
        GameObject* o = GameObject::Create("LevelUpEffect", parent);
        Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
        // The effect floats over the list's buttons; without this its rectangle could catch
        // presses meant for them.
        o->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        auto* effect = o->AddComponent<EffectBase>();
        auto* animator = o->AddComponent<Animator>();
        animator->SetController(OneShot("LevelUp", 0.6f));
        effect->effectAnimator = animator;
        effect->riseBy = {0, 120};
        effect->fadeFrom = 0.5f;
        Text* t = Label(o, "Text", {0, 0}, {400, 100}, 56, "shop.levelup.effect");
        t->color = Color(1.0f, 0.6f, 0.1f);
        // A new copy is inactive, so it shows nothing until it is switched on.
        o->SetActive(false);
        return o;
    };
}

GameObject* BuildLevelUpPage(GameSceneParts& s, GameObject* pages) {
    GameObject* page = GameObject::Create("LevelUpPage", pages);
    Rect(page, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    CupLevelUpManager* m = s.cupLevelUp;

    // The quick button takes the top strip of the page: centred at 545 - 95 = 450 and 180 high, it
    // spans 360 to 540.
    const float quickHeight = 190;
    const float quickY = PageTop - quickHeight / 2;
    Button* quick =
        MakeButton(page, "QuickLevelUpButton", {0, quickY}, {PageWidth, quickHeight - 10}, "", Palette::Buy);
    // The button's built-in label stays blank, because the caption, level, gain and cost below are
    // separate texts at their own places on it.
    quick->GetGameObject()->FindChild("Label")->GetComponent<Text>()->text.clear();
    m->quickLevelUpButton = quick;
    m->quickLevelUpButtonImage = quick->GetGameObject()->GetComponent<Image>();
    m->levelUpButtonSpriteList = {ButtonOff, ButtonOn};
    GameObject* q = quick->GetGameObject();
    Label(q, "Caption", {-90, 50}, {560, 60}, 36, "shop.levelup.quick");
    m->quickLevelUpCupIcon = Icon(q, "QuickLevelUpCupIcon", {-390, 0}, 120);
    m->quickLevelUpLevelText = Label(q, "QuickLevelUpLevelText", {-160, -20}, {200, 60}, 40, "", TextAnchor::MiddleLeft);
    m->quickLevelUpPlusText = Label(q, "QuickLevelUpPlusText", {40, -20}, {220, 60}, 36, "", TextAnchor::MiddleLeft);
    // What the "+" amount is: the points one more level adds to each cup-in.
    Label(q, "QuickLevelUpPlusCaption", {40, -62}, {240, 34}, 24, "shop.levelup.gain", TextAnchor::MiddleLeft);
    m->quickLevelUpCostText = Label(q, "QuickLevelUpCostText", {330, -20}, {240, 70}, 44, "");
    Handle<CupLevelUpManager> target(m);
    // Press and release are wired separately in place of onClick, so the manager learns both when
    // the button goes down and when it is let go.
    quick->onPointerDown.AddListener(Bind(target, &CupLevelUpManager::OnClickDownQuickLevelUpButton));
    quick->onPointerUp.AddListener(Bind(target, &CupLevelUpManager::OnClickUpQuickLevelUpButton));

    // The list begins 10 below the quick button's strip, at 545 - 190 - 10 = 345, and reaches down
    // to PageBottom, which makes it 645 high.
    const float listTop = PageTop - quickHeight - 10;
    const float height = listTop - PageBottom;
    RectTransform* content =
        MakeScrollView(page, "Scroll", {0, (listTop + PageBottom) / 2}, {PageWidth, height}, Palette::ListBack).content;
    // Five cups give 5 × 126 + 10 = 640, just inside the 645 of the view. A sixth cup, a higher
    // row or a taller quick button would make the list scroll.
    content->sizeDelta.y = LevelRowHeight * static_cast<float>(MstData::CupMsts.size()) + 10;
    m->levelUpNode = LevelUpRowPrefab();
    m->levelUpNodeParent = content->GetGameObject();
    m->cupIconSprite = CupIcons();
    m->levelUpEffect = LevelUpEffectPrefab();
    // The effect goes under the page and not under the list's content: level rows take their index
    // from the content's child count, so an effect there would push a row created later one place
    // down.
    m->levelUpEffectParent = page;
    return page;
}

// --- stage objects and the next cup --------------------------------------------------------------------------

Prefab ObjeRowPrefab() {
    return [](GameObject* parent) {
        GameObject* row = GameObject::Create("StageObjePurchaseNode", parent);
        // A cell is a third of the page wide less a gap, 960 / 3 - 14 = 306. Unlike the other
        // prefabs it takes no index: each cell starts at the parent's top left corner, and whoever
        // creates it has to position it. RowHeight is StageObjePurchase's own constant, so the
        // cell's size follows the class that owns the rows.
        Rect(row, {0, 1}, {0, 1}, {0, 0}, {PageWidth / 3 - 14, StageObjePurchase::RowHeight - 14});
        auto* frame = row->AddComponent<Image>();
        frame->color = Palette::Card;
        auto* node = row->AddComponent<StageObjePurchaseNode>();
        node->frameImage = frame;
        node->objeImage = Icon(row, "ObjeImage", {-95, 20}, 80);
        node->nameText = Label(row, "NameText", {40, 28}, {200, 60}, 32, "");
        node->nameText->resizeTextForBestFit = true;
        node->nameText->resizeTextMinSize = 24;
        node->nameText->resizeTextMaxSize = 32;
        GameObject* price = Panel(row, "PriceAreaImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -42}, {200, 56},
                                  Color(1, 0.9f, 0.7f), false);
        node->priceAreaImage = price->GetComponent<Image>();
        node->plusImage = Icon(row, "PlusImage", {-95, -42}, 44);
        node->priceText = Label(row, "PriceText", {30, -42}, {200, 56}, 36, "");
        node->plusSpriteList = {{"MemoryPointStar", Palette::ButtonOff}, {"MemoryPointStar", Palette::MemoryPoint}};
        // The button sits on the card itself, not on the price field, so the whole cell is the
        // target for a purchase.
        auto* button = row->AddComponent<Button>();
        node->button = button;
        Handle<StageObjePurchaseNode> self(node);
        button->onClick.AddListener(Bind(self, &StageObjePurchaseNode::Purchase));
        return row;
    };
}

Prefab RoomEntryPrefab() {
    return [](GameObject* parent) {
        // The child count again gives the place: entries are 84 high in steps of 90, the first
        // centred at -45, the second at -135. The room list is 460 high, so five entries fit (450)
        // and a sixth would run past its lower edge.
        const int index = static_cast<int>(parent->GetChildren().size());
        GameObject* entry = Panel(parent, "Room" + std::to_string(index + 1), {0.5f, 1}, {0.5f, 1},
                                  {0, -45 - 90 * static_cast<float>(index)}, {460, 84}, Palette::Card);
        auto* node = entry->AddComponent<StageObjeAddDropDownNode>();
        node->frameImage = entry->GetComponent<Image>();
        node->roomNameText = Label(entry, "RoomNameText", {0, 0}, {440, 80}, 36, "");
        node->lockedImage = Icon(entry, "LockedImage", {190, 0}, 50);
        // The lock mark starts hidden; the node holds it and can show it for a room that is
        // closed.
        node->lockedImage->GetGameObject()->SetActive(false);
        auto* button = entry->AddComponent<Button>();
        Handle<StageObjeAddDropDownNode> self(node);
        button->onClick.AddListener(Bind(self, &StageObjeAddDropDownNode::RoomChange));
        return entry;
    };
}

GameObject* BuildStageObjePage(GameSceneParts& s, GameObject* pages, BuyCheck* buyCheck) {
    GameObject* page = GameObject::Create("StageObjePage", pages);
    Rect(page, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    StageObjePurchase* p = s.stageObjePurchase;
    p->gameController = s.controller;
    p->stageManager = s.stageManager;
    p->cupLevelUpManager = s.cupLevelUp;
    // Read from s.steps at this moment, so the idle manager has to be set there before the shop is
    // built; setting it later would not reach this field.
    p->leaveAloneManager = s.steps->leaveAloneManager;
    p->buyCheck = buyCheck;
    p->objeIconSprite = ObjeIcons();
    p->cupIconSprite = CupIcons();

    // The room choice and the idle cap on one bar.
    const float barY = PageTop - 45;
    GameObject* drop = GameObject::Create("DropDown", page);
    Rect(drop, {0.5f, 0.5f}, {0.5f, 0.5f}, {-230, barY}, {480, 84});
    // Open and close are two buttons in the same place, both calling MyDropDownTap. The close
    // button starts inactive, so the closed state is what the page shows first.
    Button* open = MakeButton(drop, "OpenButton", {0, 0}, {480, 84}, "", Palette::Button);
    Button* close = MakeButton(drop, "CloseButton", {0, 0}, {480, 84}, "", Palette::Button);
    p->openButton = open->GetGameObject();
    p->closeButton = close->GetGameObject();
    // Only the open button's caption is given to StageObjePurchase, which can write to it; the
    // close button keeps its fixed arrow.
    p->dropOpenButtonText = open->GetGameObject()->FindChild("Label")->GetComponent<Text>();
    close->GetGameObject()->FindChild("Label")->GetComponent<Text>()->text = "▲";
    p->closeButton->SetActive(false);
    Handle<StageObjePurchase> target(p);
    for (Button* b : {open, close})
        b->onClick.AddListener(Bind(target, &StageObjePurchase::MyDropDownTap));
    p->leaveAloneTimeText = Label(page, "LeaveAloneTimeText", {250, barY}, {440, 70}, 34, "", TextAnchor::MiddleRight);

    const float listTop = PageTop - 100;
    const float height = listTop - PageBottom;
    RectTransform* content =
        MakeScrollView(page, "Scroll", {0, (listTop + PageBottom) / 2}, {PageWidth, height}, Palette::ListBack).content;
    // The content's height is not set here, unlike on the other two pages. StageObjePurchase gets
    // the rectangles of the content, the cup area and the cell parent instead, and so can size and
    // move them itself.
    p->contentRect = content;

    GameObject* cupArea = GameObject::Create("CupReleaseArea", content->GetGameObject());
    // Centred at -110 and 200 high, the cup area covers -10 to -210 under the content's top; the
    // object cells start at -220, clear of it.
    p->cupButtonRect = Rect(cupArea, {0.5f, 1}, {0.5f, 1}, {0, -110}, {PageWidth - 20, 200});
    // With the anchors in opposite corners the size is an offset from the parent's: the panel is
    // as wide as its area and 16 lower, so 184 high.
    GameObject* cupPanel = Panel(cupArea, "CupReleaseButton", {0, 0}, {1, 1}, {0, 0}, {0, -16}, Color(0.9f, 0.95f, 1.0f), false);
    auto* cupButton = cupPanel->AddComponent<CupReleaseButton>();
    Label(cupPanel, "Caption", {-40, 50}, {520, 56}, 32, "shop.obje.nextcup", TextAnchor::MiddleLeft);
    cupButton->iconImage = Icon(cupPanel, "IconImage", {-390, -10}, 120);
    cupButton->nameText = Label(cupPanel, "NameText", {-40, -20}, {520, 70}, 40, "", TextAnchor::MiddleLeft);
    cupButton->conditionText = Label(cupPanel, "ConditionText", {80, -70}, {760, 34}, 26, "", TextAnchor::MiddleLeft);
    Button* buyCup = MakeButton(cupPanel, "BuyButton", {320, -10}, {260, 120}, "", Palette::Buy);
    cupButton->buyButton = buyCup;
    cupButton->priceframeImage = buyCup->GetGameObject()->GetComponent<Image>();
    cupButton->plusImage = Icon(buyCup->GetGameObject(), "PlusImage", {-85, 0}, 50);
    cupButton->priceText = buyCup->GetGameObject()->FindChild("Label")->GetComponent<Text>();
    cupButton->priceText->fontSize = 42;
    cupButton->rackPriceColor = Color(0.72f, 0.08f, 0.06f); // a red that still reads on the green button
    cupButton->plusSpriteList = {{"MemoryPointStar", Palette::ButtonOff}, {"MemoryPointStar", Palette::MemoryPoint}};
    Handle<CupReleaseButton> cupTarget(cupButton);
    buyCup->onClick.AddListener(Bind(cupTarget, &CupReleaseButton::Purchase));
    p->cupReleaseButton = cupButton;

    GameObject* rows = GameObject::Create("NodeParent", content->GetGameObject());
    // The pivot is at the top edge, so when the height grows beyond this first single row the
    // parent extends downwards and does not move up into the cup area.
    p->nodeParent = Rect(rows, {0.5f, 1}, {0.5f, 1}, {0, -220}, {PageWidth, StageObjePurchase::RowHeight}, {0.5f, 1});
    p->objePurchaceButtonOriginal = ObjeRowPrefab();

    // The room list opens over the page, under its bar.
    GameObject* roomList = Panel(page, "RoomListParent", {0.5f, 0.5f}, {0.5f, 0.5f}, {-230, barY - 45}, {480, 460},
                                 Color(0.95f, 0.9f, 0.8f), true);
    // With the pivot at the top, the position set above becomes the list's upper edge: barY is
    // 500, so the list hangs from 455 down to -5, just under the bar. Around a centred pivot it
    // would reach from 685 to 225 and cover the bar.
    roomList->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    p->roomListParent = roomList;
    // Entries go straight under the panel and count its children for their place, so nothing else
    // may be added to roomList.
    p->dropDownNodeParent = roomList;
    p->dropDownNode = RoomEntryPrefab();
    roomList->SetActive(false);
    return page;
}

// --- the skill rows ------------------------------------------------------------------------------------------

SkillLevelUpNode* BuildSkillRow(GameObject* parent, const std::string& name, float y, const std::string& titleKey,
                                SkillManagerBase* skill) {
    GameObject* row = Panel(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {PageWidth, 140}, Palette::Card, false);
    auto* node = row->AddComponent<SkillLevelUpNode>();
    // The row knows its skill only through the base class, which is why one builder serves both
    // the point boost and the air flow.
    node->skillManager = skill;
    Label(row, "TitleText", {-250, 32}, {420, 56}, 38, titleKey, TextAnchor::MiddleLeft);
    node->levelText = Label(row, "LevelText", {-250, -32}, {200, 52}, 34, "", TextAnchor::MiddleLeft);
    node->secontTimeText = Label(row, "SecontTimeText", {-30, -32}, {100, 52}, 34, "", TextAnchor::MiddleRight);
    Label(row, "SecondUnit", {60, -32}, {80, 52}, 30, "shop.skill.seconds", TextAnchor::MiddleLeft);
    Button* up = MakeButton(row, "LevelUpButton", {300, 0}, {300, 112}, "", Palette::Buy);
    node->levelUpButton = up;
    node->levelUpButtonImage = up->GetGameObject()->GetComponent<Image>();
    // The two looks go into separate fields here, not into an off/on list as on the cup rows.
    node->pointNormalSprite = ButtonOn;
    node->pointNotEnoughSprite = ButtonOff;
    node->priceImage = Icon(up->GetGameObject(), "PriceImage", {-110, 0}, 48);
    node->usePointText = up->GetGameObject()->FindChild("Label")->GetComponent<Text>();
    node->usePointText->fontSize = 38;
    Handle<SkillLevelUpNode> self(node);
    up->onClick.AddListener(Bind(self, &SkillLevelUpNode::LevelUp));
    return node;
}

// --- tabs ----------------------------------------------------------------------------------------------------

UtilityTabManager* BuildTabs(GameSceneParts& s, GameObject* body, const std::vector<GameObject*>& pages) {
    // If the progress steps already hold a tab manager it is reused; otherwise one is added to the
    // shop dialog and stored back, so the steps and the shop work on the same instance.
    UtilityTabManager* bar = s.steps->memoryPointItemShopTab.Get();
    if (!bar) {
        bar = s.shopDialog->AddComponent<UtilityTabManager>();
        s.steps->memoryPointItemShopTab = bar;
    }
    GameObject* tabs = GameObject::Create("Tabs", body);
    Rect(tabs, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, PageTop + 60}, {PageWidth, 100});
    // Added before the tabs, whose white is only 35 % opaque, so its orange shows through the tab
    // it lies under. At 316 × 96 it stands out 8 at the sides and 6 above and below a tab of 300 ×
    // 84.
    GameObject* slider = Panel(tabs, "SliderImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {316, 96}, Color(1.0f, 0.7f, 0.3f), false);
    bar->sliderImage = slider->GetComponent<Image>();
    const char* names[] = {"BallTab", "LevelUpTab", "StageObjeTab"};
    const char* keys[] = {"shop.tab.ball", "shop.tab.levelup", "shop.tab.obje"};
    for (int i = 0; i < 3; ++i) {
        // The three tabs are centred at -320, 0 and 320; at 300 wide they leave 20 between them.
        Button* tab = MakeButton(tabs, names[i], {-320.0f + 320.0f * static_cast<float>(i), 0}, {300, 84}, keys[i],
                                Color(1, 1, 1, 0.35f));
        auto* tabButton = tab->GetGameObject()->AddComponent<UtilityTabButton>();
        tabButton->utilityTabManager = bar;
        // Tab ids start at 1 while the lists start at 0: LevelUpTab has id 2 and lies at index 1
        // of tabList.
        tabButton->tabId = i + 1;
        Handle<UtilityTabButton> self(tabButton);
        tab->onClick.AddListener(Bind(self, &UtilityTabButton::OnClick));
        bar->tabList.push_back(tab->GetGameObject());
    }
    // The pages have to come in the order of the names above (ball, level-up, stage objects),
    // since only the position links a tab to its page.
    bar->tabItemList = pages;
    return bar;
}

} // namespace

// Expects the managers, the dialogs, the progress steps and the two footer buttons in s to be set
// already. Call it once per shop dialog: nothing here looks for earlier content, so a second call
// would add another wallet, another set of pages and three more tabs to the same body.
void BuildCoreItemShopScreen(GameSceneParts& s) {
    GameObject* dialog = s.shopDialog;
    GameObject* body = DialogBody(dialog);
    body->GetComponent<RectTransform>()->sizeDelta = BodySize;
    body->GetComponent<RectTransform>()->anchoredPosition = {0, -20};
    // The title and the close button belong to the dialog already and are only moved and given
    // their texts. They are found by name, so renaming them where the dialog is made would break
    // these lookups.
    GameObject* title = body->FindChild("Title");
    title->GetComponent<RectTransform>()->anchoredPosition = {-230, BodySize.y / 2 - 60};
    title->GetComponent<RectTransform>()->sizeDelta = {500, 90};
    Localization::SetLocalizationText("shop.title", title->GetComponent<Text>());
    GameObject* close = body->FindChild("CloseButton");
    close->GetComponent<RectTransform>()->anchoredPosition = {0, -BodySize.y / 2 + 70};
    Localization::SetLocalizationText("common.close", close->FindChild("Label")->GetComponent<Text>());

    // The two currencies this shop spends, counting toward their values.
    GameObject* wallet = GameObject::Create("Wallet", body);
    Rect(wallet, {0.5f, 0.5f}, {0.5f, 0.5f}, {250, BodySize.y / 2 - 60}, {480, 90});
    // The header's marks: the purple star for memory points, the coin for game points, each clear of its amount.
    ApplySprite(Icon(wallet, "MemoryPointIcon", {-200, 0}, 56), {"MemoryPointStar", Palette::MemoryPoint});
    Text* memory = Label(wallet, "MemoryPointText", {-110, 0}, {130, 80}, 42, "", TextAnchor::MiddleLeft);
    // One component type serves both counters; itemType decides which currency the text follows.
    memory->GetGameObject()->AddComponent<DiamondTextSet>()->itemType = ItemType::UserMemoryPoint;
    ApplySprite(Icon(wallet, "GamePointIcon", {20, 0}, 56), {"CoinIcon", Color(1.0f, 0.85f, 0.3f)});
    Text* points = Label(wallet, "GamePointText", {160, 0}, {200, 80}, 42, "", TextAnchor::MiddleLeft);
    points->GetGameObject()->AddComponent<DiamondTextSet>()->itemType = ItemType::GamePoint;

    // A single confirmation serves the ball page and the stage-object page, so it has to exist
    // before either is built.
    BuyCheck* buyCheck = BuildBuyCheckDialog(s.dialogs);

    GameObject* pages = GameObject::Create("Pages", body);
    // The same size and centre as the body, and the pages inside stretch to fill it, so PageTop
    // and PageBottom mean the same height on a page as they do for the tabs and the skill rows,
    // which are placed from the body.
    Rect(pages, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, BodySize);
    BallStatusManager* balls = BuildBallPage(s, pages, buyCheck);
    GameObject* levelUp = BuildLevelUpPage(s, pages);
    GameObject* objects = BuildStageObjePage(s, pages, buyCheck);

    GameObject* skills = GameObject::Create("Skills", body);
    Rect(skills, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, BodySize);
    CoreItemShopManager* shop = s.coreShop;
    shop->ballPurchase = balls;
    shop->ballPage = balls->GetGameObject();
    shop->levelUpManager = levelUp;
    shop->stageObjePurchase = s.stageObjePurchase;
    shop->stageObjePage = objects;
    // The rows are 140 high and 150 apart: this one is centred at -385 and spans -315 to -455, the
    // next spans -465 to -605, above the close button at -760. Both skill dialogs are read from
    // s.steps here and must be set by then.
    shop->pointBoostNode = BuildSkillRow(skills, "PointBoostNode", PageBottom - 85, "shop.skill.boost",
                                         s.steps->pointBoostVidelDialog.Get());
    shop->airFlowNode = BuildSkillRow(skills, "AirFlowNode", PageBottom - 235, "shop.skill.airflow",
                                      s.steps->airFlowGetVideoDialog.Get());
    shop->utilityTabManager = BuildTabs(s, body, {balls->GetGameObject(), levelUp, objects});

    // The footer's Shop button opens the shop where it was left, the Level button at the level-up page.
    auto opens = [&](Button* button, int page) {
        // Each footer button carries its own ShopMove. The listener keeps a Handle to it and none
        // of the references the lambda captured, so it does not depend on this function's locals
        // after the return.
        auto* move = button->GetGameObject()->AddComponent<ShopMove>();
        move->shopDialog = dialog;
        move->coreItemShopManager = shop;
        move->moveNum = page;
        Handle<ShopMove> target(move);
        button->onClick.AddListener(Bind(target, &ShopMove::OnClick));
    };
    // Tab ids start at 1, so 0 names no tab and is free to mean the page left open last.
    opens(s.shopButton, 0);
    opens(s.levelUpButton, CoreItemShopManager::LevelUpPage);
}

} // namespace Content

/*
 * Fills the reference fields of the managers that the controller's steps hold, using objects made
 * by a small factory bound to one parent. WireScreenStandIns is the entry: it looks up the steps
 * from the controller, makes the inactive parent and wires manager after manager, calling the
 * skill and stage-object helpers on the way. Row templates are lambdas that build a row under
 * whatever parent the manager passes in. The steps and the controller's own stageManager,
 * cameraMove and ballThrow have to be set before the call, because their pointers are copied at
 * that moment.
 */
#pragma once
// The screens around the hand-built play scene: every manager the controller starts gets the references it
// requires, each a bare object, text, image or button of its own under one inactive "Screens" object (so none
// of them shows, counts as an open dialog or runs). A test about one screen wires its own pieces over these.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "progression/AirFlowManager.h"
#include "progression/BallStatusManager.h"
#include "progression/BestRateDialog.h"
#include "progression/BestRateNode.h"
#include "progression/BuyCheck.h"
#include "progression/CoreItemShopManager.h"
#include "progression/CupLevelUpManager.h"
#include "progression/DecorationObjePurchase.h"
#include "progression/DecorationObjePurchaseNode.h"
#include "progression/DiamondItemShopManager.h"
#include "progression/DiamondShopManager.h"
#include "progression/GameProgressSteps.h"
#include "progression/MissionManager.h"
#include "progression/PointBoostManger.h"
#include "progression/SkillLevelUpNode.h"
#include "progression/StageObjePurchase.h"
#include "progression/StageSelectManager.h"
#include "progression/TicketNode.h"
#include "progression/TutorialManager.h"
#include "progression/UtilityTabManager.h"

namespace PlayTest {

// Makes objects under one fixed parent. Each call creates a new object and does not look for an
// existing one, so asking twice for the same name gives two separate objects; WireSkillDialog
// relies on this when it runs for two skills with the same pieces.
class ScreenPieces {
public:
    // Keeps the parent as a plain pointer without owning it, so the pieces must not be used after
    // the parent is destroyed.
    explicit ScreenPieces(Engine::GameObject* parent) : parent_(parent) {}
    Engine::GameObject* Object(const std::string& name) { return Engine::GameObject::Create(name, parent_); }
    // Puts the component on an object of its own, so two calls do not end up sharing one object.
    // Switching one piece on or off therefore leaves its siblings as they are.
    template <class T>
    T* Add(const std::string& name) {
        return Object(name)->AddComponent<T>();
    }
    // These three wrappers have the same names as the engine types they add, so inside the class
    // the types have to be written with Engine:: in front.
    Engine::Text* Text(const std::string& name) { return Add<Engine::Text>(name); }
    Engine::Image* Image(const std::string& name) { return Add<Engine::Image>(name); }
    Engine::Button* Button(const std::string& name) { return Add<Engine::Button>(name); }

private:
    Engine::GameObject* parent_;
};

// A skill's use dialog: the dialog is the skill's own object.
inline void WireSkillDialog(SkillManagerBase& skill, ScreenPieces& p, GameController* controller,
                            DiamondShopManager* shop) {
    // The skill comes in by its base class, so the same wiring serves both the air flow and the
    // point boost skill.
    skill.gameController = controller;
    skill.myDialog = skill.GetGameObject();
    // Both skills get the same shop, so it has to exist before this helper is called.
    skill.shopManger = shop;
    skill.videoCheckButtonParent = p.Object("VideoCheckButtons");
    skill.useServisButtonParent = p.Object("FreeUseButtons");
    skill.shopMoveButton = p.Object("ShopMoveButton");
    skill.useTicketButton = p.Object("UseTicketButton");
    skill.ticketValueText = p.Text("TicketValue");
    skill.timeCountText = p.Text("TimeCount");
    skill.secondTimeText = p.Text("SecondTime");
}

// A skill's level-up row in the memory-point shop.
inline void WireSkillRow(SkillLevelUpNode& row, ScreenPieces& p) {
    // Only the row's texts and button are set here. The caller links the row to its skill through
    // skillManager.
    row.levelText = p.Text("SkillLevel");
    row.secontTimeText = p.Text("SkillSeconds");
    row.usePointText = p.Text("SkillCost");
    row.levelUpButton = p.Button("SkillLevelUp");
}

// The memory-point shop's stage-object page: rows, the next cup's button, the room drop-down.
inline void WireStageObjePurchase(StageObjePurchase& shop, ScreenPieces& p, GameController& c) {
    // The steps are found through the controller and used without a null check, so the controller
    // must already have them.
    const GameProgressSteps& g = *GameProgressSteps::Of(&c);
    shop.gameController = &c;
    // The stage, cup level-up and leave-alone managers are the ones the scene already has, so the
    // shop works on the same objects as the controller does.
    shop.stageManager = c.stageManager;
    shop.cupLevelUpManager = g.cupLevelUpManager;
    shop.leaveAloneManager = g.leaveAloneManager;
    shop.nodeParent = p.Add<Engine::RectTransform>("ObjeRows");
    shop.contentRect = p.Add<Engine::RectTransform>("ObjeContent");
    shop.cupButtonRect = p.Add<Engine::RectTransform>("CupArea");
    // The release button is a component with references of its own, so its three pieces are wired
    // right after it is created.
    shop.cupReleaseButton = p.Add<CupReleaseButton>("CupReleaseButton");
    shop.cupReleaseButton->buyButton = p.Button("CupBuy");
    shop.cupReleaseButton->priceText = p.Text("CupPrice");
    shop.cupReleaseButton->nameText = p.Text("CupName");
    // Stands in for a row prefab: the shop calls it with a parent and gets a finished row back. It
    // captures nothing, so it stays valid after this function has returned.
    shop.objePurchaceButtonOriginal = [](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("ObjeRow", parent);
        // A second factory bound to the new row makes the texts children of that row, so each row
        // carries its own name and price.
        ScreenPieces q(row);
        auto* n = row->AddComponent<StageObjePurchaseNode>();
        n->nameText = q.Text("Name");
        n->priceText = q.Text("Price");
        return row;
    };
    shop.leaveAloneTimeText = p.Text("ObjeLeaveAloneTime");
    shop.dropOpenButtonText = p.Text("RoomDropDownLabel");
    shop.openButton = p.Object("RoomDropDownOpen");
    shop.closeButton = p.Object("RoomDropDownClose");
    shop.roomListParent = p.Object("RoomList");
    shop.dropDownNodeParent = p.Object("RoomListRows");
    // A drop-down row gets only its component here; none of its fields is set.
    shop.dropDownNode = [](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("RoomRow", parent);
        row->AddComponent<StageObjeAddDropDownNode>();
        return row;
    };
}

// The controller's managers other than the play field's; its steps (`progress`) have them all set.
inline void WireScreenStandIns(GameController& c, Engine::GameObject* root) {
    // The managers reached through the steps already exist. From here on their fields are filled
    // in place through references, so a null manager in the steps would break this function.
    const GameProgressSteps& g = *GameProgressSteps::Of(&c);
    Engine::GameObject* screens = Engine::GameObject::Create("Screens", root);
    // Switched off while still empty, so that the components added below land under an inactive
    // parent from the start and there is no moment in which they are active.
    screens->SetActive(false);
    ScreenPieces p(screens);

    // The mission and tutorial panels are plain objects; their texts, images and buttons are
    // siblings under the same parent, not children of the panels.
    MissionManager& m = *g.missionManager;
    m.gameController = &c;
    m.stageManager = c.stageManager;
    m.missionDialog = p.Object("MissionPanel");
    m.missionNameText = p.Text("MissionName");
    m.missionDesText = p.Text("MissionDescription");
    m.missionCountText = p.Text("MissionCount");
    m.rewardCountText = p.Text("MissionReward");
    m.progressCountImage = p.Image("MissionProgress");
    m.rewardGetButton = p.Button("MissionRewardButton");
    m.dialogActiveButton = p.Button("MissionButton");
    m.clearFlagObje = p.Object("MissionClearFlag");
    m.communicationFailureDialog = p.Object("MissionFailure");

    TutorialManager& t = *g.tutorialManager;
    t.helpDialog = p.Object("HelpPanel");
    t.helpTitleText = p.Text("HelpTitle");
    t.helpDesText = p.Text("HelpBody");
    t.tutorialDialog = p.Object("TutorialPanel");
    t.tutorialTitleText = p.Text("TutorialTitle");
    t.tutorialDesText = p.Text("TutorialBody");

    CupLevelUpManager& l = *g.cupLevelUpManager;
    l.quickLevelUpButtonImage = p.Image("QuickLevelUpFace");
    l.quickLevelUpCupIcon = p.Image("QuickLevelUpIcon");
    l.quickLevelUpLevelText = p.Text("QuickLevelUpLevel");
    l.quickLevelUpPlusText = p.Text("QuickLevelUpPlus");
    l.quickLevelUpCostText = p.Text("QuickLevelUpCost");
    l.levelUpNodeParent = p.Object("LevelUpRows");
    // The row builder is stored in the manager and called later, once for a row, with the parent
    // the manager chooses.
    l.levelUpNode = [](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("LevelUpRow", parent);
        row->AddComponent<LevelUpNode>();
        return row;
    };

    StageSelectManager& s = *g.stageSelectManager;
    // Copies the controller's camera pointer, so a later change of the controller's field does not
    // reach this manager.
    s.cameraMove = c.cameraMove;
    s.roomMoveDialog = p.Object("RoomMovePanel");
    s.footerStageImage = p.Image("FooterStage");
    s.stageNameText = p.Text("StageName");
    s.fadeInOutImage = p.Image("Fade");

    BestRateDialog& b = *g.bestRateDialog;
    b.roomNameText = p.Text("BestRateRoom");
    b.getPointText = p.Text("BestRateGetPoint");
    b.cupPointText = p.Text("BestRateCupPoint");
    b.rateAllText = p.Text("BestRateAll");
    b.nodeParent = p.Object("BestRateRows");
    b.node = [](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("BestRateRow", parent);
        row->AddComponent<BestRateNode>();
        return row;
    };

    // This shop is created here instead of being taken from the steps. It comes before the skills
    // and the diamond item shop because all of them are handed this one instance.
    auto* diamondShop = p.Add<DiamondShopManager>("DiamondShop");
    diamondShop->buyCheck = p.Add<BuyCheck>("BuyCheck");
    // The shop's panel is the object that carries the shop component, just as a skill's dialog is
    // the skill's own object.
    diamondShop->diamondShop = diamondShop->GetGameObject();
    diamondShop->purchaseSuccessDialog = p.Object("PurchaseSuccess");
    diamondShop->purchaseSuccessItemNameText = p.Text("PurchaseSuccessName");
    diamondShop->adDiamondValueText = p.Text("AdDiamondValue");
    diamondShop->timeTicketParent = p.Object("TimeTicketRows");
    diamondShop->videoSkipTicketParent = p.Object("VideoSkipTicketRows");
    // The two answer dialogs are made once and shared by the rows of both ticket kinds.
    Engine::GameObject* ticketSuccess = p.Object("TicketSuccess");
    Engine::GameObject* ticketFailure = p.Object("TicketFailure");
    // What both kinds of ticket row share: the picture, the price and the two answer dialogs.
    const auto wireTicketRow = [ticketSuccess, ticketFailure](auto* n, ScreenPieces& q) {
        // The node arrives as a generic pointer and the pieces come from the row's own factory, so
        // each call fills exactly one row.
        n->valueImage = q.Image("Icon");
        n->priceButton = q.Button("Price");
        n->priceText = q.Text("PriceLabel");
        n->priceIcon = q.Image("PriceIcon");
        n->successDialog = ticketSuccess;
        // The icon and the name for the success answer belong to the row, although the dialog
        // itself is shared.
        n->successItemNameImage = q.Image("SuccessIcon");
        n->successItemNameText = q.Text("SuccessName");
        n->failureDialog = ticketFailure;
    };
    // The helper is captured by value because this lambda is stored in the shop and runs after the
    // local variables here are gone. The copy carries the two dialog pointers with it.
    diamondShop->timeTicketNode = [wireTicketRow](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("TimeTicketRow", parent);
        ScreenPieces q(row);
        auto* n = row->AddComponent<TicketNode>();
        wireTicketRow(n, q);
        // Only the time ticket row has a use button and a held count. The video skip row below
        // uses the same component and leaves those fields unset.
        n->valueText = q.Text("Hours");
        n->useTicketButton = q.Button("Use");
        n->possession = q.Object("Held");
        n->possessionText = q.Text("HeldCount");
        return row;
    };
    diamondShop->videoSkipTicketNode = [wireTicketRow](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("VideoSkipTicketRow", parent);
        ScreenPieces q(row);
        auto* n = row->AddComponent<TicketNode>();
        wireTicketRow(n, q);
        n->valueText = q.Text("Count");
        return row;
    };
    // Has to come after the shop is created, since the pointer is copied into each skill.
    WireSkillDialog(*g.airFlowGetVideoDialog, p, &c, diamondShop);
    WireSkillDialog(*g.pointBoostVidelDialog, p, &c, diamondShop);

    CoreItemShopManager& core = *g.coreItemShopManager;
    // The ball page is created here, but it works on the controller's own ball throw and stage
    // manager.
    core.ballPurchase = p.Add<BallStatusManager>("BallPage");
    core.ballPurchase->gameController = &c;
    core.ballPurchase->ballThrow = c.ballThrow;
    core.ballPurchase->stageManager = c.stageManager;
    core.ballPurchase->ballPurchaceButtonParent = p.Object("BallRows");
    core.ballPurchase->ballPurchaceButtonOriginal = [](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("BallRow", parent);
        auto* n = row->AddComponent<BallPurchaseNode>();
        // The eight pieces of a ball row are made as direct children of the row, the same layout
        // that a ScreenPieces bound to the row would give.
        n->buyButton = Engine::GameObject::Create("Buy", row)->AddComponent<Engine::Button>();
        n->setButton = Engine::GameObject::Create("Set", row)->AddComponent<Engine::Button>();
        n->priceText = Engine::GameObject::Create("Price", row)->AddComponent<Engine::Text>();
        n->setText = Engine::GameObject::Create("SetLabel", row)->AddComponent<Engine::Text>();
        n->ballNameText = Engine::GameObject::Create("Name", row)->AddComponent<Engine::Text>();
        n->throwPowerText = Engine::GameObject::Create("Power", row)->AddComponent<Engine::Text>();
        n->throwPowerNameText = Engine::GameObject::Create("PowerName", row)->AddComponent<Engine::Text>();
        n->throwPowerGauge = Engine::GameObject::Create("PowerGauge", row)->AddComponent<Engine::Image>();
        return row;
    };
    core.levelUpManager = p.Object("LevelUpPage");
    // The core shop points at the stage-object page from the steps, so both share one instance,
    // which is wired on the next line.
    core.stageObjePurchase = g.stageObjePurchase;
    WireStageObjePurchase(*g.stageObjePurchase, p, c);
    core.airFlowNode = p.Add<SkillLevelUpNode>("AirFlowRow");
    // The row refers to the very skill whose dialog was wired above, so a level-up in the row and
    // the use dialog act on the same object.
    core.airFlowNode->skillManager = g.airFlowGetVideoDialog;
    WireSkillRow(*core.airFlowNode, p);
    core.pointBoostNode = p.Add<SkillLevelUpNode>("PointBoostRow");
    core.pointBoostNode->skillManager = g.pointBoostVidelDialog;
    WireSkillRow(*core.pointBoostNode, p);

    DiamondItemShopManager& d = *g.diamondItemShopManager;
    d.interiorParent = p.Object("InteriorPage");
    d.shopParent = p.Object("ShopPage");
    d.decorationObjePurchase = p.Add<DecorationObjePurchase>("Decorations");
    // Takes the leave-alone manager from the steps, the same one the stage-object page uses.
    d.decorationObjePurchase->leaveAloneManager = g.leaveAloneManager;
    d.decorationObjePurchase->nodeParent = p.Object("DecorationRows");
    d.decorationObjePurchase->node = [](Engine::GameObject* parent) {
        Engine::GameObject* row = Engine::GameObject::Create("DecorationRow", parent);
        row->AddComponent<DecorationObjePurchaseNode>();
        return row;
    };
    // The third user of the shop created above, after the two skills.
    d.diamondShopManager = diamondShop;
}

} // namespace PlayTest

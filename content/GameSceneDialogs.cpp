/*
 * Builds the scene's dialogs and debug panel and connects them to the controller, the progress
 * steps and the buttons. All functions work on one GameSceneParts, each reading fields that
 * earlier steps filled in. BuildDialogs comes first among the dialog steps, because the
 * point-video dialog hangs under s.dialogs and the managers and button wiring need the dialog
 * objects. The canvas, controller, steps, footer and side buttons and cup gauges must exist before
 * the functions that use them. Click listeners hold handles to their targets instead of raw
 * pointers.
 */
#include "content/GameSceneDialogs.h"

#include "content/CommunicationFailureView.h"
#include "content/UiKit.h"
#include "engine/core/Bind.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "play/BallThrow.h"
#include "play/GameController.h"
#include "presentation/CommunicationFailureDialog.h"
#include "progression/AirFlowManager.h"
#include "progression/BestRateDialog.h"
#include "progression/GameProgressSteps.h"
#include "progression/LeaveAloneManager.h"
#include "progression/PointBoostManger.h"
#include "progression/PointGetVideoManager.h"
#include "progression/UtilityTabManager.h"

namespace Content {

using namespace Engine;

void BuildDialogs(GameSceneParts& s) {
    s.dialogs = GameObject::Create("Dialogs", s.canvasObject);
    Rect(s.dialogs, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    s.shopDialog = AddDialog(s.dialogs, "ShopDialog", "game.dialog.shop");
    s.stageDialog = AddDialog(s.dialogs, "StageSelectDialog", "game.dialog.stageselect");
    s.diamondDialog = AddDialog(s.dialogs, "DiamondShopDialog", "game.dialog.diamondshop");
    s.missionDialog = AddDialog(s.dialogs, "MissionDialog", "game.dialog.mission");
    s.airFlowDialog = AddDialog(s.dialogs, "AirFlowDialog", "game.dialog.airflow");
    s.boostDialog = AddDialog(s.dialogs, "PointBoostDialog", "game.dialog.pointboost");
    s.leaveAloneDialog = AddDialog(s.dialogs, "LeaveAloneDialog", "game.dialog.leavealone");
    s.bestRateDialog = AddDialog(s.dialogs, "BestRateDialog", "game.dialog.bestrate");
    s.failureDialog = AddDialog(s.dialogs, "FailureDialog", "game.dialog.failure");
    Label(DialogBody(s.failureDialog), "MessageText", {0, 120}, {800, 400}, 40,
          "game.failure.message");
    // The controller gets the dialog object itself, so s.controller must be set before this
    // function runs.
    s.controller->failureDialog = s.failureDialog;
}

// Adds the dialog component to a prebuilt view, publishes it through SetCurrent and binds the
// view's two buttons to it. It is parented to the canvas, not to s.dialogs, so hiding the
// "Dialogs" object would not hide it.
void BuildCommunicationFailure(GameSceneParts& s) {
    const CommunicationFailureView view = BuildCommunicationFailureView(s.canvasObject, true);
    Handle<CommunicationFailureDialog> dialog(view.dialog->AddComponent<CommunicationFailureDialog>());
    CommunicationFailureDialog::SetCurrent(dialog.Get());
    view.retry->onClick.AddListener(Bind(dialog, &CommunicationFailureDialog::Retry));
    view.close->onClick.AddListener(Bind(dialog, &CommunicationFailureDialog::Close));
}

// Needs s.dialogs, s.controller, s.steps and the finished s.gauges. The manager added to the
// dialog receives the texts and button objects it works with, while the clicks go partly to the
// controller and partly to the manager.
void BuildPointVideoDialog(GameSceneParts& s) {
    // The hourly offer: one hour of automatic income for a video or a video-skip ticket.
    s.pointVideoDialog = AddDialog(s.dialogs, "PointGetVideoDialog", "game.dialog.pointvideo");
    s.pointVideo = s.pointVideoDialog->AddComponent<PointGetVideoManager>();
    PointGetVideoManager* pointVideo = s.pointVideo;
    GameObject* body = DialogBody(s.pointVideoDialog);
    Label(body, "MessageText", {0, 330}, {800, 200}, 38, "game.pointvideo.message");
    pointVideo->getPointText = Label(body, "GetPointText", {0, 140}, {800, 120}, 72, "0");
    pointVideo->getPointText->color = Palette::Amber;
    Button* watch = MakeButton(body, "VideoButton", {0, -80}, {520, 130}, "game.pointvideo.watch", {0.6f, 0.85f, 0.45f});
    Button* useTicket = MakeButton(body, "UseTicketButton", {0, -260}, {520, 130}, "game.pointvideo.useticket");
    pointVideo->useTicketButton = useTicket->GetGameObject();
    pointVideo->ticketValueText = Label(useTicket->GetGameObject(), "TicketValueText", {220, 0}, {90, 90}, 34, "0");
    // This button has the same position and size as UseTicketButton, so the two overlap if both
    // are active. The manager holds both objects and can switch between them.
    Button* toShop = MakeButton(body, "ShopMoveButton", {0, -260}, {520, 130}, "game.pointvideo.buyticket");
    pointVideo->shopMoveButton = toShop->GetGameObject();
    pointVideo->myDialog = s.pointVideoDialog;
    Handle<GameController> controller(s.controller);
    watch->onClick.AddListener(Bind(controller, &GameController::PointGetVideoShow));
    // The bound true is passed to PointGetVideoReward on each click; the watch button goes through
    // PointGetVideoShow instead.
    useTicket->onClick.AddListener(Bind(controller, &GameController::PointGetVideoReward, true));
    Handle<PointGetVideoManager> offer(pointVideo);
    toShop->onClick.AddListener(Bind(offer, &PointGetVideoManager::ShopMove));
    // Each cup's marker is handed to the manager and opens this one dialog. Gauges added after
    // this loop would have markers that do nothing when clicked, so BuildCupGauges has to run
    // earlier.
    for (const CupGauge& g : s.gauges) {
        pointVideo->modelTrackingUis.push_back(g.videoMarker);
        g.videoMarker->GetComponent<Button>()->onClick.AddListener(Bind(controller, &GameController::PointGetVidelDialogActive));
    }
    s.steps->pointGetVideoDialog = pointVideo;
}

// Pairs buttons from the footer and side panel with dialogs from BuildDialogs, so all three must
// be built by now. shopButton and levelUpButton get no listener here.
void WireDialogButtons(GameSceneParts& s) {
    OpensOnClick(s.stageButton, s.stageDialog);
    OpensOnClick(s.diamondButton, s.diamondDialog);
    OpensOnClick(s.missionButton, s.missionDialog);
    OpensOnClick(s.airFlowButton, s.airFlowDialog);
    OpensOnClick(s.boostButton, s.boostDialog);
}

void BuildDebugPanel(GameSceneParts& s) {
    s.debugParent = GameObject::Create("DebugParent", s.canvasObject);
    Rect(s.debugParent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Shown only on debug accounts: a corner button folds the panel of cheats out and in.
    Button* debugToggle = MakeButton(s.debugParent, "DebugButton", {0, 0}, {150, 80}, "game.debug.button", {0.85f, 0.3f, 0.3f});
    {
        // Re-anchors the button from where MakeButton put it to the top-left corner of the parent.
        // With a centred pivot its top edge is 280 - 40 = 240 units down, 20 below the 220-unit
        // header.
        auto* r = debugToggle->GetGameObject()->GetComponent<RectTransform>();
        r->anchorMin = r->anchorMax = Vector2{0, 1};
        r->anchoredPosition = {90, -280};
    }
    s.debugUis =
        Panel(s.debugParent, "DebugUis", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 1150}, {0.15f, 0.15f, 0.18f, 0.92f});
    Label(s.debugUis, "Title", {0, 510}, {700, 80}, 44, "game.debug.title")->color = Palette::White;
    // One table row per cheat button. The member pointer type limits actions to GameController
    // methods that take no arguments and return nothing.
    struct DebugAction {
        const char* name;
        const char* label;
        void (GameController::*action)();
    };
    const DebugAction debugActions[] = {
        {"GamePointAddButton", "game.debug.pointadd", &GameController::DebugGamePointAdd},
        {"GamePointResetButton", "game.debug.pointreset", &GameController::DebugGamePointReset},
        {"CupStateResetButton", "game.debug.cupreset", &GameController::DebugCupStateReset},
        {"LeaveAloneGetButton", "game.debug.leavealone", &GameController::DebugLeaveAloneGet},
        {"AllResetButton", "game.debug.allreset", &GameController::DebugAllReset},
        {"DebugOffButton", "game.debug.off", &GameController::DebugOff},
        {"AdRewardMemoryPointsButton", "game.debug.admemory", &GameController::AdRewardMemoryPoints},
        {"AdRewardPointsButton", "game.debug.adpoints", &GameController::AdRewardPoints},
    };
    // Rows are 96 high and step down by 108, leaving gaps of 12. Eight rows run from 400 to -356
    // and leave debugY at -464, which places the throw power row at -474, its lower edge at -529.
    // The panel ends at -575, so a ninth row would push the power row past that edge unless the
    // panel grows.
    float debugY = 400;
    Handle<GameController> debugTarget(s.controller);
    for (const DebugAction& a : debugActions) {
        Button* b = MakeButton(s.debugUis, a.name, {0, debugY}, {600, 96}, a.label);
        // The action is copied into the listener because the table is a local that is gone when
        // the button is clicked. The handle is resolved at click time, and a null result makes the
        // click do nothing.
        b->onClick.AddListener([debugTarget, action = a.action] {
            if (GameController* c = debugTarget.Get()) (c->*action)();
        });
        debugY -= 108;
    }
    debugToggle->onClick.AddListener(Bind(debugTarget, &GameController::DebugActiveChange));
    // Throw power: typed in, applied on the button (BallThrow reads the field and ignores text that is no number).
    GameObject* powerRow = GameObject::Create("ThrowPower", s.debugUis);
    Rect(powerRow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, debugY - 10}, {600, 110});
    GameObject* powerFieldObject =
        Panel(powerRow, "PowerInputField", {0.5f, 0.5f}, {0.5f, 0.5f}, {-110, 0}, {360, 100}, {1, 1, 1});
    auto* powerField = powerFieldObject->AddComponent<InputField>();
    powerField->textComponent = Handle<Text>(Label(powerFieldObject, "Text", {0, 0}, {340, 90}, 38, ""));
    GameObject* powerHint =
        Label(powerFieldObject, "Placeholder", {0, 0}, {340, 90}, 34, "game.debug.power")->GetGameObject();
    powerField->placeholder = Handle<GameObject>(powerHint);
    Button* powerApply = MakeButton(powerRow, "PowerApplyButton", {200, 0}, {190, 100}, "game.debug.apply");
    // BallThrow needs this field before the apply button can work, as PowerChangeInputField takes
    // no argument and reads the text from there.
    s.ballThrow->powerChangeInputField = powerField;
    Handle<BallThrow> powerTarget(s.ballThrow);
    powerApply->onClick.AddListener([powerTarget] {
        if (BallThrow* b = powerTarget.Get()) {
            // The typed text has to be read first; in the opposite order BallThrowPowerChange
            // would run before the new input was taken in.
            b->PowerChangeInputField();
            b->BallThrowPowerChange(b->SetBallId);
        }
    });
    s.controller->debugParent = s.debugParent;
    s.controller->debugUis = s.debugUis;
}

// Adds the manager components to dialogs made by BuildDialogs and stores them in
// GameProgressSteps, so s.steps must be set as well. The point-video manager is not handled here,
// since BuildPointVideoDialog registers its own.
void AttachDialogManagers(GameSceneParts& s) {
    GameProgressSteps* steps = s.steps;
    steps->airFlowGetVideoDialog = s.airFlowDialog->AddComponent<AirFlowManager>();
    steps->pointBoostVidelDialog = s.boostDialog->AddComponent<PointBoostManger>();
    auto* leaveAlone = s.leaveAloneDialog->AddComponent<LeaveAloneManager>();
    leaveAlone->leaveAloneDialog = s.leaveAloneDialog;
    steps->leaveAloneManager = leaveAlone;
    steps->bestRateDialog = s.bestRateDialog->AddComponent<BestRateDialog>();
    // The memory point shop and the diamond shop each get their own UtilityTabManager instance, so
    // the two steps fields must not be swapped.
    steps->memoryPointItemShopTab = s.shopDialog->AddComponent<UtilityTabManager>();
    steps->diamondItemShopTab = s.diamondDialog->AddComponent<UtilityTabManager>();
}

} // namespace Content

/*
 * Builds the Game scene's prompt dialogs under s.dialogs: the store review, the update, the ticket
 * help and the two account and store notices. Each block makes an animated dialog first, then adds
 * a component and hands it the dialog's texts and buttons. The review and update components are
 * also stored on s.controller, so both s.dialogs and s.controller must be set before the build.
 * Button listeners hold a Handle and test it before the call, so a click does nothing once the
 * component is gone.
 */
#include "content/PromptDialogs.h"

#include "boot/TransferManager.h"
#include "content/DialogFrame.h"
#include "content/UiKit.h"
#include "play/GameController.h"
#include "presentation/ContentHelpDialog.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/MarketInduction.h"
#include "presentation/RateDialog.h"
#include "presentation/StoreRecoveryNotice.h"

namespace Content {

using namespace Engine;

void BuildPromptDialogs(GameSceneParts& s) {
    // Review: title, message and the rate button's text are the server's; "later" and "no" are ours.
    AnimatedDialog rate = AddAnimatedDialog(s.dialogs, "RateDialog", "", {900, 1100}, false);
    auto* rateDialog = rate.root->AddComponent<RateDialog>();
    rateDialog->dialog = rate.dialog;
    // The dialog was made with no title key, so its Title label is handed over for the component
    // to fill at run time, as are the message and the rate button's label below.
    rateDialog->titleText = Handle<Text>(rate.frame->FindChild("Title")->GetComponent<Text>());
    rateDialog->messageText = Label(rate.frame, "MessageText", {0, 170}, {800, 400}, 38, "");
    Button* rateButton = MakeButton(rate.frame, "RateButton", {0, -130}, {520, 120}, "", {0.6f, 0.85f, 0.45f});
    rateDialog->rateButtonText = Handle<Text>(rateButton->GetGameObject()->FindChild("Label")->GetComponent<Text>());
    Button* later = MakeButton(rate.frame, "LaterButton", {0, -280}, {520, 110}, "rate.later");
    Button* no = MakeButton(rate.frame, "NoButton", {0, -420}, {520, 110}, "rate.no", {0.9f, 0.88f, 0.84f});
    Handle<RateDialog> prompt(rateDialog);
    rateButton->onClick.AddListener([prompt] {
        if (prompt) prompt->RatePositive();
    });
    later->onClick.AddListener([prompt] {
        if (prompt) prompt->RateNeutral();
    });
    no->onClick.AddListener([prompt] {
        if (prompt) prompt->RateNegative();
    });
    // The controller keeps the object and its component separately: one to show or hide the
    // dialog, the other to reach its texts.
    s.controller->rateDialog = rate.root;
    s.controller->rateDialogManager = rateDialog;

    // Update: the message is the server's; the close button goes when the update is forced.
    AnimatedDialog update = AddAnimatedDialog(s.dialogs, "MarketInductionDialog", "update.title", {900, 1000});
    auto* market = update.root->AddComponent<MarketInduction>();
    market->dialogObject = update.root;
    market->closeButton = update.closeButton;
    market->titleSubText = Label(update.frame, "MessageText", {0, 120}, {800, 360}, 40, "");
    Button* yes = MakeButton(update.frame, "YesButton", {0, -200}, {520, 120}, "update.yes", {0.6f, 0.85f, 0.45f});
    market->yesButtonText = Handle<Text>(yes->GetGameObject()->FindChild("Label")->GetComponent<Text>());
    Handle<MarketInduction> induction(market);
    yes->onClick.AddListener([induction] {
        if (induction) induction->YesButton();
    });
    s.controller->marketInduction = market;

    // Ticket help.
    AnimatedDialog help = AddAnimatedDialog(s.dialogs, "TicketHelpDialog", "help.timeticket.title", {900, 1000});
    auto* helpDialog = help.root->AddComponent<ContentHelpDialog>();
    helpDialog->myDialog = help.dialog;
    helpDialog->titleText = Handle<Text>(help.frame->FindChild("Title")->GetComponent<Text>());
    // The dialog starts on the time-ticket text, the same pair of keys as topic 0; the four keys
    // below let the component swap title and description when it is opened for video-skip tickets.
    helpDialog->desText = Label(help.frame, "DescriptionText", {0, 60}, {800, 600}, 36, "help.timeticket.des",
                                TextAnchor::UpperLeft);
    helpDialog->timeTicketTitleNum = "help.timeticket.title";
    helpDialog->timeTicketDesNum = "help.timeticket.des";
    helpDialog->videoSkipTicketTitleNum = "help.videoskip.title";
    helpDialog->videoSkipTicketDesNum = "help.videoskip.des";

    // The notice after a damaged device store: what was kept and what was not.
    AnimatedDialog recovery =
        AddAnimatedDialog(s.dialogs, "StoreRecoveryDialog", "store.recovery.title", {900, 1000});
    // The notice sits on the dialogs' parent, not on the dialog it refers to, so it does not
    // depend on that dialog being active. MovedAwayNotice below is placed the same way.
    auto* notice = s.dialogs->AddComponent<StoreRecoveryNotice>();
    notice->dialog = recovery.dialog;
    notice->messageText = Label(recovery.frame, "MessageText", {0, 40}, {800, 640}, 38, "", TextAnchor::UpperLeft);

    // The notice on a device whose account moved to another one.
    AnimatedDialog moved = AddAnimatedDialog(s.dialogs, "MovedAwayDialog", "transfer.moved.title", {900, 800});
    auto* movedNotice = s.dialogs->AddComponent<MovedAwayNotice>();
    movedNotice->dialog = moved.dialog;
    movedNotice->messageText = Label(moved.frame, "MessageText", {0, 20}, {800, 480}, 38, "transfer.moved.message");
    // Needs no wiring here: it has no dialog or label of its own to be given.
    s.dialogs->AddComponent<PendingTransferCheck>();
}

} // namespace Content

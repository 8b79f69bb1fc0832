/*
 * Builds the settings dialog, the support form, the two account-transfer dialogs and the header
 * button that opens the settings. The managers are components on the dialogs' root objects; this
 * code only creates widgets, hands them to the managers and routes clicks back. The transfer
 * dialogs and the form are built first, because the settings buttons need their managers.
 * Listeners hold Handles and test them before use, since they stay on the buttons long after the
 * builders have returned.
 */
#include "content/SettingScreen.h"

#include "boot/TransferManager.h"
#include "content/DialogFrame.h"
#include "content/UiKit.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "play/GameController.h"
#include "presentation/ContactManager.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"
#include "presentation/LocalizationImage.h"
#include "presentation/SettingManager.h"

namespace Content {
namespace {

using namespace Engine;

// Sets the height of the drop-down panel, the placing of its options and the number of labels
// given to the form, so a new topic needs a higher count and a contact.topic string with the next
// number.
constexpr int TopicCount = 5; // contact.topic.0 .. 4; 0 is "other" and reads as no topic in the mail

// Makes a white panel with an InputField and two labels over the same area: the typed text and the
// grey hint. The labels are 30 narrower and 20 lower than the field, so a field of 840 by 560 has
// a text area of 810 by 540, a margin of 15 at the sides and 10 above and below. Text starts at
// the top left in a multi-line field and is centred vertically in a single-line one.
InputField* Field(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& hintKey,
                  int fontSize, bool multiLine) {
    GameObject* o = Panel(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, Color(1, 1, 1));
    o->GetComponent<Image>()->sprite = "field";
    auto* field = o->AddComponent<InputField>();
    field->lineType = multiLine ? LineType::MultiLineNewline : LineType::SingleLine;
    Text* text = Label(o, "Text", {0, 0}, {size.x - 30, size.y - 20}, fontSize, "",
                       multiLine ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft);
    field->textComponent = Handle<Text>(text);
    Text* hint = Label(o, "Placeholder", {0, 0}, {size.x - 30, size.y - 20}, fontSize, hintKey,
                       multiLine ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft);
    hint->color = Color(0.6f, 0.57f, 0.53f);
    field->placeholder = Handle<GameObject>(hint->GetGameObject());
    return field;
}

// Builds the support form and returns its manager, which the settings screen opens for both
// inquiries and opinions. The listeners are added after the widgets exist, and the send button is
// set once at the very end.
ContactManager* BuildContactDialog(GameSceneParts& s) {
    AnimatedDialog d = AddAnimatedDialog(s.dialogs, "ContactDialog", "contact.title", {960, 1560});
    auto* contact = d.root->AddComponent<ContactManager>();
    contact->dialogOpenClose = d.dialog;

    Label(d.frame, "TopicLabel", {-300, 560}, {260, 80}, 36, "contact.topic", TextAnchor::MiddleLeft);
    Button* topic = MakeButton(d.frame, "TopicButton", {110, 560}, {560, 100}, "contact.topic.choose",
                               {0.95f, 0.92f, 0.86f});
    // The topic button's own label is handed over, so the "choose" prompt it starts with can be
    // replaced by the chosen topic.
    contact->selectContactTypeText = Handle<Text>(topic->GetGameObject()->FindChild("Label")->GetComponent<Text>());

    contact->inputField = Field(d.frame, "MessageInput", {0, 180}, {840, 560}, "contact.message.hint", 34, true);
    // The field sits in a wrapper of the same size: the manager gets the wrapper to show or hide
    // and the inner field to read, and both are reached under the path AccountInput/Field.
    GameObject* account = GameObject::Create("AccountInput", d.frame);
    Rect(account, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {840, 110});
    contact->gmailInputField = Field(account, "Field", {0, 0}, {840, 110}, "contact.account.hint", 34, false);
    contact->gmailInput = account;
    account->SetActive(false); // shown one frame after the form opens

    Button* send = MakeButton(d.frame, "SendButton", {0, -380}, {420, 120}, "contact.send", {0.6f, 0.85f, 0.45f});
    contact->sendButton = send;
    // The disabled sprite comes first and the normal one second; keep that order, as the manager
    // receives them as a plain list.
    contact->buttonSpriteList = {"button disabled", "button"};

    // The drop-down: its list over the form while open.
    GameObject* list = Panel(d.frame, "TopicList", {0.5f, 0.5f}, {0.5f, 0.5f}, {110, 260}, {560, 110.0f * TopicCount},
                             {0.98f, 0.97f, 0.94f});
    auto* animator = list->AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "ContactDropdown";
    // Opening and closing have a length of 0.2, while StayClose has none, so the list can be put
    // in its closed state without playing the closing. Each trigger has the same name as the state
    // it leads to.
    controller->State("Close", 0.2f).State("Open", 0.2f).State("StayClose", 0);
    controller->OnTrigger("Open", "", "Open").OnTrigger("Close", "", "Close").OnTrigger("StayClose", "", "StayClose");
    animator->SetController(controller);
    contact->dropdownAnimator = animator;
    contact->dropdownList = list;
    Handle<ContactManager> form(contact);
    // Options are spaced 110 apart around the panel's centre: with five topics the first is at 110
    // * 4 / 2 = 220, then 110, 0, -110 and -220. Each is 100 high, which leaves a gap of 10, and
    // the panel's 550 just holds them.
    for (int i = 0; i < TopicCount; ++i) {
        Button* option = MakeButton(list, "Topic" + std::to_string(i), {0, 110.0f * (TopicCount - 1) / 2 - 110.0f * i},
                                    {540, 100}, "contact.topic." + std::to_string(i), {0.98f, 0.97f, 0.94f});
        // Pushed in topic order, so the label at index i belongs to the option that calls
        // ContactTypeChange(i).
        contact->contactTypeText.push_back(
            Handle<Text>(option->GetGameObject()->FindChild("Label")->GetComponent<Text>()));
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time of the click.
        option->onClick.AddListener([form, i] {
            if (form) form->ContactTypeChange(i);
        });
    }
    // Hidden until the topic button opens it, so its options do not cover the message field.
    list->SetActive(false);

    topic->onClick.AddListener([form] {
        if (form) form->DropdonwChageState();
    });
    send->onClick.AddListener([form] {
        if (form) form->OpenMailer();
    });
    // Both fields share this listener. It ignores the text it is passed and has the manager look
    // at the form again, because the send button's state depends on more than the field that
    // changed.
    auto recheck = [form](const std::string&) {
        if (form) form->ButtonSetting();
    };
    contact->inputField->onValueChanged.AddListener(recheck);
    contact->gmailInputField->onValueChanged.AddListener(recheck);
    // Run once by hand, as no field has changed yet and the send button must match the empty form.
    // It has to come after the button, its sprites and both fields are assigned.
    contact->ButtonSetting();
    return contact;
}

// The two dialogs of moving the account to another device; the settings screen opens them.
TransferManager* BuildTransferDialogs(GameSceneParts& s) {
    // One TransferManager, on the code dialog's root, serves both dialogs: it shows the issued
    // code in this one and reads the number and code from the redeem dialog.
    AnimatedDialog code = AddAnimatedDialog(s.dialogs, "TransferCodeDialog", "transfer.code.title", {900, 760});
    auto* transfer = code.root->AddComponent<TransferManager>();
    transfer->codeDialog = code.dialog;
    // Shows the waiting text at first; the manager holds the label so that it can put the code
    // there.
    transfer->codeText = Label(code.frame, "CodeText", {0, 20}, {800, 440}, 40, "transfer.code.wait");

    AnimatedDialog redeem = AddAnimatedDialog(s.dialogs, "TransferRedeemDialog", "transfer.redeem.title", {900, 900});
    transfer->redeemDialog = redeem.dialog;
    Label(redeem.frame, "NumberLabel", {0, 300}, {800, 60}, 34, "transfer.redeem.number", TextAnchor::MiddleLeft);
    transfer->numberField = Field(redeem.frame, "NumberInput", {0, 220}, {800, 100}, "transfer.redeem.number.hint", 38,
                                  false);
    transfer->numberField->SetCharacterLimit(16);
    Label(redeem.frame, "CodeLabel", {0, 120}, {800, 60}, 34, "transfer.redeem.code", TextAnchor::MiddleLeft);
    transfer->codeField = Field(redeem.frame, "CodeInput", {0, 40}, {800, 100}, "transfer.redeem.code.hint", 38,
                                false);
    transfer->codeField->SetCharacterLimit(20);
    // Empty until the manager has something to report about the redeem attempt.
    transfer->statusText = Label(redeem.frame, "StatusText", {0, -85}, {800, 100}, 30, "");
    Button* send = MakeButton(redeem.frame, "RedeemButton", {0, -225}, {480, 110}, "transfer.redeem.send",
                              {0.6f, 0.85f, 0.45f});
    Handle<TransferManager> h(transfer);
    send->onClick.AddListener([h] {
        if (h) h->RedeemCode();
    });
    return transfer;
}

} // namespace

void BuildSettingScreen(GameSceneParts& s) {
    TransferManager* transfer = BuildTransferDialogs(s);
    ContactManager* contact = BuildContactDialog(s);

    AnimatedDialog d = AddAnimatedDialog(s.dialogs, "SettingDialog", "settings.title", {900, 1500});
    auto* settings = d.root->AddComponent<SettingManager>();
    // The callback outlives this function, so it captures a Handle to the controller and not the
    // parameter s. Texts that the controller keeps can then be refreshed after a language change.
    settings->languageSwitched = [controller = Engine::Handle<GameController>(s.controller)] {
        if (GameController* c = controller.Get()) c->UILocalizeReset();
    };
    settings->contactManager = contact;
    GameObject* f = d.frame;

    // Makes a label and its toggle button on one line and returns the button. Both toggles are
    // built in the "on" look; the manager gets the button and its label to change them. The
    // capture by reference is fine because the lambda is used only inside this function.
    auto row = [&](const char* labelKey, const char* name, float y) {
        Label(f, std::string(name) + "Label", {-200, y}, {360, 100}, 40, labelKey, TextAnchor::MiddleLeft);
        Button* b = MakeButton(f, name, {230, y}, {260, 100}, "settings.on", {0.55f, 0.8f, 0.5f});
        b->GetGameObject()->GetComponent<Image>()->sprite = "toggle on";
        return b;
    };
    // Rows are 130 apart: 480, 350, then the language row at 220.
    Button* bgm = row("settings.bgm", "BgmButton", 480);
    Button* se = row("settings.se", "SeButton", 350);
    settings->bgmButton = bgm;
    settings->seButton = se;
    settings->bgmText = Handle<Text>(bgm->GetGameObject()->FindChild("Label")->GetComponent<Text>());
    settings->seText = Handle<Text>(se->GetGameObject()->FindChild("Label")->GetComponent<Text>());

    Label(f, "LanguageLabel", {-200, 220}, {360, 100}, 40, "settings.language", TextAnchor::MiddleLeft);
    Button* language = MakeButton(f, "LanguageButton", {230, 220}, {260, 100}, "settings.language.current",
                                  {0.75f, 0.85f, 0.98f});
    // The button's face carries the language's flag colours.
    language->GetGameObject()->AddComponent<LocalizationImage>()->imageList = {"flag ja", "flag en", "flag zh"};
    // AddComponent ran before the list was filled, so the flag is applied by hand once the sprite
    // names are in place.
    language->GetGameObject()->GetComponent<LocalizationImage>()->Refresh();

    Button* contactButton = MakeButton(f, "ContactButton", {0, 60}, {640, 110}, "settings.contact");
    Button* opinionButton = MakeButton(f, "OpinionButton", {0, -70}, {640, 110}, "settings.opinion");
    Button* privacy = MakeButton(f, "PrivacyPolicyButton", {0, -200}, {640, 110}, "settings.privacy");
    settings->playerNumberText = Label(f, "PlayerNumberText", {0, -330}, {800, 70}, 36, "");
    settings->versionText = Label(f, "VersionText", {0, -410}, {800, 70}, 34, "");
    Button* issueButton = MakeButton(f, "TransferCodeButton", {-215, -530}, {410, 100}, "transfer.code.button",
                                     {0.95f, 0.85f, 0.6f});
    Button* redeemButton = MakeButton(f, "TransferRedeemButton", {215, -530}, {410, 100}, "transfer.redeem.button",
                                      {0.75f, 0.85f, 0.98f});
    // Both transfer buttons go to the same manager. They stand side by side at -215 and 215, each
    // 410 wide, which leaves 20 between them.
    Handle<TransferManager> moving(transfer);
    issueButton->onClick.AddListener([moving] {
        if (moving) moving->IssueCode();
    });
    redeemButton->onClick.AddListener([moving] {
        if (moving) moving->OpenRedeem();
    });

    Handle<SettingManager> screen(settings);
    bgm->onClick.AddListener([screen] {
        if (screen) screen->OnOffBGM();
    });
    se->onClick.AddListener([screen] {
        if (screen) screen->OnOffSE();
    });
    language->onClick.AddListener([screen] {
        if (screen) screen->SwitchLanguage();
    });
    privacy->onClick.AddListener([screen] {
        if (screen) screen->OpenPrivactPolicy();
    });
    Handle<ContactManager> form(contact);
    // One form serves two purposes: isContact and the title are set before Open, so the form
    // already knows its kind when it appears. The title is looked up from the dialog's root, hence
    // the "Frame/" in the path; if it is not found, the form still opens with the title it had.
    auto openForm = [form](bool inquiry) {
        if (!form) return;
        form->isContact = inquiry;
        if (GameObject* title = form->GetGameObject()->FindChild("Frame/Title"))
            Localization::SetLocalizationText(inquiry ? "contact.title" : "contact.title.opinion",
                                              title->GetComponent<Text>());
        form->Open();
    };
    contactButton->onClick.AddListener([openForm] { openForm(true); });
    opinionButton->onClick.AddListener([openForm] { openForm(false); });

    // The way in: a button just under the header's right end (a child of the header, so dialogs cover it).
    Button* open = MakeButton(s.header, "SettingButton", {0, 0}, {150, 90}, "settings.button", {0.9f, 0.88f, 0.84f});
    auto* r = open->GetGameObject()->GetComponent<RectTransform>();
    // Replaces the centre position given to MakeButton with the header's bottom right corner. With
    // the pivot in the middle, a button of 150 by 90 at (-95, -55) ends 20 short of the right edge
    // and starts 10 below the header.
    r->anchorMin = r->anchorMax = Vector2{1, 0};
    r->anchoredPosition = {-95, -55};
    Handle<DialogOpenClose> dialog(d.dialog);
    open->onClick.AddListener([dialog] {
        if (dialog) dialog->Open();
    });
}

} // namespace Content

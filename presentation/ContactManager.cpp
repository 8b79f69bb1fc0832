/*
 * Turns the contact form into a support or opinion mail and hands it to the mail app as a mailto
 * link. Open checks the required fields and shows the form; the other methods use those fields
 * unchecked, so it has to come first. ContactTypeChange and ButtonSetting keep the topic label and
 * send button in step with the input. OpenMailer then has BuildMail compose the text, escapes it,
 * opens the link and closes the dialog. A contactType below zero means no topic is chosen, and
 * isContact picks between the two kinds of mail.
 */
#include "presentation/ContactManager.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "presentation/PlayerNumberClient.h"

namespace {

// The mail's fixed texts, "φ"-joined like every code-built text: Japanese, English, Chinese.
constexpr const char* SubjectContact = "【お問い合わせ】φContact usφ【咨询】";
constexpr const char* SubjectOpinion = "【ご意見・ご要望】φOpinions and requestsφ【意见与建议】";
// The two no-reply lines head an opinion mail only; Note1 and Note2 end a contact mail only.
constexpr const char* NoReply1 = "※いただいたご意見・ご要望への返信は行っておりません。φ"
                                 "* We do not reply to opinions and requests.φ※我们不会回复意见与建议。";
constexpr const char* NoReply2 = "　返信が必要な場合は「お問い合わせ」よりご連絡ください。φ"
                                 "  If you need a reply, please write to us through \"Contact us\".φ"
                                 "　如需回复，请通过“咨询”联系我们。";
constexpr const char* TopicContact = "【お問い合わせ種別】φTopicφ【咨询类别】";
constexpr const char* TopicOpinion = "【ご意見の種別】φTopicφ【意见类别】";
constexpr const char* NoTopic = "未選択φ-φ未选择";
constexpr const char* BodyContact = "【お問い合わせ内容】φDescriptionφ【咨询内容】";
constexpr const char* BodyOpinion = "【ご意見内容】φDescriptionφ【意见内容】";
constexpr const char* KeepBelow = "以下の内容はそのままでφThe followings are as it belowφ以下内容请保持原样";
constexpr const char* Note1 = "※アプリに関するお問い合わせは、基本的にメールにてご連絡させていただいております。φ"
                              "We respond to inquiries from 10:00 to 19:00 on weekdays.φ"
                              "※关于本应用的咨询，我们原则上通过邮件回复。";
constexpr const char* Note2 = "お問い合わせの対応は、平日の営業日10:00～19:00に行っております。土日祝日は営業しておりません"
                              "ので、予めご理解いただきますようお願い申し上げます。φ"
                              "Please note that replies to emails received during the holidays will be made after the "
                              "beginning of the week, as they are not open on weekends and holidays.φ"
                              "咨询受理时间为工作日10:00～19:00。周末及节假日不营业，敬请谅解。";

// Dereferences the handle without a test, so the field must be set.
bool Filled(const Engine::Handle<Engine::InputField>& field) { return !field->GetText().empty(); }

} // namespace

// An address stored under MailAddressKey wins over the built-in one.
std::string ContactManager::MailAddress() {
    return Engine::KeyValueStore::Instance().GetString(MailAddressKey, AppLinks::Get().supportMail);
}

// Puts the topic list back to closed. The flag, the animator and the list object have to agree,
// because DropdonwChageState flips the flag and drives the other two from it.
void ContactManager::ContactDialogOpen() {
    if (Engine::Animator* a = dropdownAnimator.Get()) {
        a->keepAnimatorStateOnDisable = true;
        a->SetTrigger("StayClose");
    }
    dropdownOpen = false;
    if (Engine::GameObject* list = dropdownList.Get()) list->SetActive(false);
}

void ContactManager::Open() {
    if (!ENGINE_REQUIRE_FIELDS(dialogOpenClose, inputField, gmailInputField, sendButton, selectContactTypeText)) return;
    dialogOpenClose->Open();
    // gmailInput is optional, so it is not among the required fields. Without it the mail also
    // carries no account line.
    if (gmailInput) StartCoroutine(ShowAccountNextFrame());
}

Engine::Routine ContactManager::ShowAccountNextFrame() {
    co_await Engine::NextFrame{};
    if (Engine::GameObject* g = gmailInput.Get()) g->SetActive(true);
}

// Flips the list rather than closing it: ContactTypeChange relies on the list being open when an
// entry is picked, and a call while it is closed would open it.
void ContactManager::DropdonwChageState() {
    dropdownOpen = !dropdownOpen;
    if (Engine::Animator* a = dropdownAnimator.Get()) a->SetTrigger(dropdownOpen ? "Open" : "Close");
    if (Engine::GameObject* list = dropdownList.Get()) list->SetActive(dropdownOpen);
}

void ContactManager::ContactTypeChange(int type) {
    contactType = type;
    // With three labels, 0 to 2 show their own text, while -1, 3 or an unset label shows "-".
    const bool inside = type >= 0 && type < static_cast<int>(contactTypeText.size()) &&
                        contactTypeText[static_cast<std::size_t>(type)];
    selectContactTypeText->text = inside ? contactTypeText[static_cast<std::size_t>(type)]->text : "-";
    DropdonwChageState();
    // Runs after contactType is stored, since readiness depends on it.
    ButtonSetting();
}

// Gives the first thing missing, in the order text (1), topic (2), account (3), or 0 when
// complete. With both text and account empty the result is 1.
int ContactManager::IsInputComplete() const {
    if (!Filled(inputField)) return 1;
    if (contactType < 0) return 2;
    if (!Filled(gmailInputField)) return 3;
    return 0;
}

void ContactManager::ButtonSetting() {
    Engine::Button& button = *sendButton;
    const bool ready = IsInputComplete() == 0;
    // Sprite 0 is the not-ready face and 1 the ready one; with fewer than two sprites the image
    // stays as it is.
    if (auto* face = button.GetGameObject()->GetComponent<Engine::Image>(); face && buttonSpriteList.size() >= 2)
        face->sprite = buttonSpriteList[ready ? 1 : 0];
    button.interactable = ready; // a disabled send button looks disabled too
}

bool ContactManager::SendAble() const {
    return contactType >= 0 && Filled(inputField) && Filled(gmailInputField);
}

// Accepts the account with or without the domain: if the domain were "@d", both "ann" and "ann@d"
// would give "ann@d". Anything typed after the domain is cut as well. An empty domain is found at
// position 0, which the at > 0 test skips, so the text comes back unchanged.
std::string ContactManager::Account() const {
    std::string account = gmailInputField->GetText();
    const std::string& domain = AppLinks::Get().mailDomain;
    if (const auto at = account.find(domain); at != std::string::npos && at > 0) account.erase(at);
    return account + domain;
}

// Returns an empty Mail while the form is incomplete; OpenMailer recognises that by the empty
// subject.
ContactManager::Mail ContactManager::BuildMail() const {
    if (!SendAble()) return {};
    const bool accountLine = static_cast<bool>(gmailInput);
    const std::string account = accountLine ? Account() : std::string();
    if (!Filled(inputField)) return {};
    const Engine::Application& app = Engine::Application::Instance();
    auto L = [](const char* text) { return Localization::ChangeText(text); };

    Mail mail;
    mail.subject = Localization::GetText("app.name") + L(isContact ? SubjectContact : SubjectOpinion);
    std::string& b = mail.body;
    if (!isContact) b += L(NoReply1) + "\n" + L(NoReply2) + "\n\n";
    b += L(isContact ? TopicContact : TopicOpinion) + "\n";
    // Index 0 is printed as the not-chosen text, like an index without a label. With four labels,
    // 1 to 3 print their own.
    const bool topicShown = contactType > 0 && contactType < static_cast<int>(contactTypeText.size()) &&
                            contactTypeText[static_cast<std::size_t>(contactType)];
    b += (topicShown ? contactTypeText[static_cast<std::size_t>(contactType)]->text : L(NoTopic)) + "\n\n";
    b += L(isContact ? BodyContact : BodyOpinion) + "\n" + inputField->GetText();
    b += "\n\n---------" + L(KeepBelow) + "---------\n\n";
    if (accountLine) b += "Gmail    :" + account + "\n";
    const std::string number = PlayerNumberClient::Stored();
    // The line stays in the mail without a stored number and then shows "-".
    b += "Player   :" + (number.empty() ? std::string("-") : number) + "\n";
    b += "Ver      : " + app.Version() + "\n";
    b += "OS       : " + app.OperatingSystem() + "\n";
    b += "Device   : " + app.DeviceModel() + "\n";
    b += "Language : " + Language::SystemLanguageString + "\n";
    if (isContact) b += "\n\n" + L(Note1) + "\n" + L(Note2) + "\n";
    return mail;
}

// Percent-encodes byte by byte, so a UTF-8 character of three bytes becomes three escapes. A space
// turns into %20 and a newline (0x0A) into %0A. Escaping "&" keeps typed text from ending the body
// parameter early.
std::string ContactManager::EscapeDataString(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: 0xE3 gives hex[14] and hex[3], "%E3", whereas a negative char
    // would index before the table.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void ContactManager::OpenMailer() {
    const Mail mail = BuildMail();
    if (mail.subject.empty()) return;
    const std::string link = "mailto:" + MailAddress() + "?subject=" + EscapeDataString(mail.subject) +
                             "&body=" + EscapeDataString(mail.body);
    // A headless run also logs the mail unescaped, then goes through the same steps as any other.
    if (Engine::Application::Instance().IsHeadless())
        Engine::Log::Debug("support mail to " + MailAddress() + "\nsubject: " + mail.subject + "\n" + mail.body);
    AppLinks::Open(link);
    dialogOpenClose->Close();
}

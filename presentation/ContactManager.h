#pragma once
// The support form: a topic drop-down, the message and the player's mail account. Sending builds a mail in
// the player's language (subject, the message, then the app version and device data) and hands it to the
// desktop's mail program as a mailto: link; the game itself sends nothing. Headless, the link is only written
// to the log (and kept in Application::OpenedUrls, which the dump shows).
//
// The mail names the player by the public player number (PlayerNumberClient), never by the account id: the id
// is the account's only credential, and a mail is read by people and kept in mailboxes.
//
// Two kinds: an inquiry (isContact, the default) and an opinion or request. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Animator;
class Button;
class GameObject;
class Image;
class InputField;
class Text;
} // namespace Engine
class DialogOpenClose;

class ContactManager final : public Engine::Component {
public:
    static constexpr const char* MailAddressKey = "ContactManager.MailAddressKey";

    Engine::Handle<Engine::Animator> dropdownAnimator; // optional; triggers "Open", "Close", "StayClose"
    Engine::Handle<Engine::GameObject> dropdownList;    // optional; the options, shown while the drop-down is open
    Engine::Handle<DialogOpenClose> dialogOpenClose;
    Engine::Handle<Engine::InputField> gmailInputField; // the account, without the domain
    Engine::Handle<Engine::InputField> inputField;      // the message
    Engine::Handle<Engine::Button> sendButton;
    Engine::Handle<Engine::GameObject> gmailInput; // optional; holder of the account field
    std::vector<std::string> buttonSpriteList;     // send button faces: 0 incomplete, 1 ready
    std::vector<Engine::Handle<Engine::Text>> contactTypeText;
    Engine::Handle<Engine::Text> selectContactTypeText;
    bool dropdownOpen = false;
    bool isContact = true;
    int contactType = -1;

    // The support address: the store's value under MailAddressKey, else the configured one.
    static std::string MailAddress();

    void ContactDialogOpen();
    void Open();
    void DropdonwChageState();
    void ContactTypeChange(int contactType);
    int IsInputComplete() const; // 0 ready; 1 no message; 2 no topic; 3 no account
    void ButtonSetting();
    bool SendAble() const;
    void OpenMailer();

    // The mail OpenMailer would send now: subject and body, before escaping. Empty subject when nothing is sent.
    struct Mail {
        std::string subject, body;
    };
    Mail BuildMail() const;
    static std::string EscapeDataString(std::string_view text); // RFC 3986: unreserved characters stay

private:
    Engine::Routine ShowAccountNextFrame();
    std::string Account() const; // the typed account with the fixed domain, once
};

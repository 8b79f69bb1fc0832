/*
 * Drives the contact form through its public fields and methods and checks the mail it would send.
 * The fixture wires a form by hand, opens it and stores an account id and a player number; the
 * tests fill the inputs, then read either the built mail or the last link handed to the
 * application. The key-value store, the current language and the list of opened links are shared
 * by the whole process, so setup clears the store and sets the language before anything is built.
 * A last test without the fixture covers how the player number is parsed and grouped.
 */
#include "presentation/ContactManager.h"

#include <gtest/gtest.h>

#include "data/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "presentation/PlayerNumberClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Engine::GameObject;

// The form as the settings screen builds it: topics 0..2, a message, an account field in its holder.
class ContactManagerTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
        SetLanguage(Language::LANGUAGE::Japanese);
        GameObject* root = GameObject::Create("ContactDialog");
        // The root stays inactive while its parts are added and wired; Open() comes only after the
        // last reference is set, so the form never opens with a missing field.
        root->SetActive(false);
        frame = root->AddComponent<DialogOpenClose>();
        form = root->AddComponent<ContactManager>();
        form->dialogOpenClose = frame;
        form->inputField = GameObject::Create("MessageInput", root)->AddComponent<Engine::InputField>();
        GameObject* holder = GameObject::Create("AccountInput", root);
        form->gmailInput = holder;
        form->gmailInputField = GameObject::Create("Field", holder)->AddComponent<Engine::InputField>();
        GameObject* send = GameObject::Create("SendButton", root);
        send->AddComponent<Engine::Image>();
        form->sendButton = send->AddComponent<Engine::Button>();
        // The order matters: the first sprite is the face for an incomplete form, the second the
        // one for a form that may be sent.
        form->buttonSpriteList = {"incomplete", "ready"};
        for (const char* topic : {"その他", "不具合の報告", "購入について"}) {
            auto* t = GameObject::Create("Topic", root)->AddComponent<Engine::Text>();
            t->text = topic;
            form->contactTypeText.push_back(t);
        }
        form->selectContactTypeText = GameObject::Create("Selected", root)->AddComponent<Engine::Text>();
        form->Open();
        // The id and the player number share no text, so a search of the mail can tell which of
        // the two was used.
        SaveData::SetGenerateId("0123456789abcdef0123456789abcdef"); // the account's secret
        Engine::KeyValueStore::Instance().SetString(PlayerNumberClient::StoreKey, "21893726188");
    }
    void TearDown() override {
        SetLanguage(Language::LANGUAGE::Japanese);
        EngineFixture::TearDown();
    }
    // Setting NowLanguage alone would leave the text table in the former language; Initialize has
    // to follow with the matching name.
    static void SetLanguage(Language::LANGUAGE l) {
        Language::NowLanguage = l;
        Localization::Initialize(Language::LanguageName(l));
    }
    // A negative topic skips ContactTypeChange and leaves contactType as it was, so a caller that
    // wants no topic must reset it first. ButtonSetting runs last, so that the button is judged on
    // all three inputs.
    void Fill(int topic, const std::string& message, const std::string& account) {
        if (topic >= 0) form->ContactTypeChange(topic);
        form->inputField->SetText(message);
        form->gmailInputField->SetText(account);
        form->ButtonSetting();
    }
    std::string Face() const { return form->sendButton->GetGameObject()->GetComponent<Engine::Image>()->sprite; }
    // Counts the links opened so far, which may include earlier ones; tests compare it with a
    // value taken before the action.
    static std::size_t Opened() { return Engine::Application::Instance().OpenedUrls().size(); }

    DialogOpenClose* frame = nullptr;
    ContactManager* form = nullptr;
};

// IsInputComplete returns which input is missing: 2 for no topic, 1 for an empty message, 3 for an
// empty account and 0 when all are there. Each incomplete row lacks exactly one input, so the rows
// don't depend on which check runs first.
TEST_F(ContactManagerTest, AnIncompleteFormShowsTheIncompleteFaceAndSendsNothing) {
    struct Case {
        int topic;
        const char *message, *account;
        int complete;
    } cases[] = {{-1, "help", "taro", 2}, {1, "", "taro", 1}, {1, "help", "", 3}, {1, "help", "taro", 0}};
    for (const Case& c : cases) {
        // Fill leaves the topic alone for -1, so without this reset a row without a topic would
        // inherit the one chosen by the row before it.
        form->contactType = -1;
        Fill(c.topic, c.message, c.account);
        EXPECT_EQ(form->IsInputComplete(), c.complete) << c.topic << " " << c.message << " " << c.account;
        EXPECT_EQ(Face(), c.complete == 0 ? "ready" : "incomplete");
        EXPECT_EQ(form->sendButton->interactable, c.complete == 0) << "a disabled send button looks disabled";
        const std::size_t before = Opened();
        if (c.complete != 0) {
            // Called directly rather than through the disabled button: the method itself has to
            // refuse an incomplete form.
            form->OpenMailer();
            EXPECT_EQ(Opened(), before) << "nothing is sent";
        }
    }
}

TEST_F(ContactManagerTest, TheMailNamesThePlayerByThePublicNumberNeverByTheAccountId) {
    Fill(1, "ボールが消えます", "taro");
    const std::size_t before = Opened();
    form->OpenMailer();
    ASSERT_EQ(Opened(), before + 1);
    const std::string link = Engine::Application::Instance().OpenedUrls().back();
    // rfind with start position 0 can match only at the beginning, so this is a test for a prefix.
    EXPECT_EQ(link.rfind("mailto:" + AppLinks::Get().supportMail + "?subject=", 0), 0u) << link;
    EXPECT_EQ(link.find(' '), std::string::npos) << "escaped";
    // The id consists of letters and digits, which escaping leaves unchanged, so a plain search
    // would find it in the link too.
    EXPECT_EQ(link.find("0123456789abcdef"), std::string::npos) << "the account id never leaves the device";
    form->contactType = 1;
    // The form is filled again after sending, so the body is checked without relying on what
    // OpenMailer leaves in the fields.
    const ContactManager::Mail mail = [&] {
        Fill(1, "ボールが消えます", "taro");
        return form->BuildMail();
    }();
    EXPECT_EQ(mail.body.find("0123456789abcdef"), std::string::npos);
    // The eleven digits are grouped 4-4-3: 21893726188 becomes 2189 3726 188.
    EXPECT_NE(mail.body.find("Player   :2189 3726 188\n"), std::string::npos) << mail.body;
    EXPECT_NE(mail.body.find("Ver      : " + Engine::Application::Instance().Version() + "\n"), std::string::npos);
    EXPECT_NE(mail.body.find("【お問い合わせ種別】\n不具合の報告\n\n"), std::string::npos) << mail.body;
    EXPECT_NE(mail.body.find("【お問い合わせ内容】\nボールが消えます\n\n---------"), std::string::npos);
    EXPECT_EQ(mail.subject, "Tossway【お問い合わせ】");
    // Closing takes several frames, so the object is checked only after enough of them have run.
    Frames(40);
    EXPECT_FALSE(form->GetGameObject()->GetActiveSelf()) << "the form closes after sending";
}

TEST_F(ContactManagerTest, TheAccountGetsTheFixedDomainOnce) {
    const std::string domain = AppLinks::Get().mailDomain;
    // Both spellings must give the same line: the domain is added to a bare name, and one already
    // typed is not doubled.
    for (const std::string& typed : {std::string("taro"), "taro" + domain}) {
        Fill(1, "m", typed);
        EXPECT_NE(form->BuildMail().body.find("Gmail    :taro" + domain + "\n"), std::string::npos) << typed;
    }
    // Here the domain starts at position 0, so it counts as the name and is kept; the usual domain
    // is then added, which gives it twice.
    Fill(1, "m", domain); // only the domain: it is not cut at position 0
    EXPECT_NE(form->BuildMail().body.find("Gmail    :" + domain + domain + "\n"), std::string::npos);
}

TEST_F(ContactManagerTest, TheTwoKindsCarryTheirFixedLinesInThePlayersLanguage) {
    Fill(0, "m", "taro"); // topic 0 may be sent but reads as no topic
    std::string body = form->BuildMail().body;
    EXPECT_NE(body.find("\n未選択\n"), std::string::npos);
    const std::string notes = "土日祝日は営業しておりませんので、予めご理解いただきますようお願い申し上げます。\n";
    // This tests the end of the body: the distance from the last match to the end must equal the
    // length of the notes. If they were absent, npos would make the difference wrap to body.size()
    // + 1.
    EXPECT_EQ(body.size() - body.rfind(notes), notes.size()) << "an inquiry ends with the office hours";

    // isContact picks between an inquiry (true) and an opinion (false). BuildMail reads it on each
    // call, so the same filled form yields the other kind of mail.
    form->isContact = false;
    body = form->BuildMail().body;
    EXPECT_EQ(body.rfind("※いただいたご意見・ご要望への返信は行っておりません。\n", 0), 0u) << body;
    EXPECT_NE(body.find("返信が必要な場合は「お問い合わせ」よりご連絡ください。\n\n【ご意見の種別】"), std::string::npos);
    EXPECT_EQ(body.find("営業"), std::string::npos);

    SetLanguage(Language::LANGUAGE::English);
    Fill(0, "m", "taro");
    body = form->BuildMail().body;
    EXPECT_NE(body.find("\n-\n"), std::string::npos);
    EXPECT_NE(body.find("The followings are as it below"), std::string::npos);
    form->isContact = true;
    // The subject joins the app name and the translated title with nothing between them, hence no
    // space here.
    EXPECT_EQ(form->BuildMail().subject, "TosswayContact us");
    // Nothing is refilled after this switch, so the heading must be looked up when the mail is
    // built.
    SetLanguage(Language::LANGUAGE::Chinese);
    EXPECT_NE(form->BuildMail().body.find("【咨询类别】"), std::string::npos);
}

TEST_F(ContactManagerTest, TheStoredSupportAddressWinsAndTheDropDownToggles) {
    Engine::KeyValueStore::Instance().SetString(ContactManager::MailAddressKey, "help@studio.example");
    EXPECT_EQ(ContactManager::MailAddress(), "help@studio.example");
    form->dropdownOpen = false;
    form->DropdonwChageState();
    EXPECT_TRUE(form->dropdownOpen);
    // The form has topics 0 to 2. An index beyond them still closes the list and shows a dash
    // instead of reading past the end.
    form->ContactTypeChange(9); // outside the list
    EXPECT_FALSE(form->dropdownOpen);
    EXPECT_EQ(form->selectContactTypeText->text, "-");
    // Escaping works on UTF-8 bytes: ä is the two bytes C3 A4 and becomes two escapes. A space
    // becomes %20, not a plus sign.
    EXPECT_EQ(ContactManager::EscapeDataString("a b&c=ä\n"), "a%20b%26c%3D%C3%A4%0A");
}

// The leading bytes are MessagePack headers: ab is a string of 11 bytes, d9 0b the same length in
// its own byte, ac announces 12 bytes and c0 is nil. Anything but eleven digits gives an empty
// string. The header literals stand apart from the digits because a hex escape takes in every hex
// digit that follows it.
TEST(PlayerNumberClientTest, TheClientReadsOnlyAnElevenDigitText) {
    EXPECT_EQ(PlayerNumberClient::Parse(std::string("\xab") + "21893726188"), "21893726188");
    EXPECT_EQ(PlayerNumberClient::Parse(std::string("\xd9\x0b") + "21893726188"), "21893726188");
    EXPECT_EQ(PlayerNumberClient::Parse(std::string("\xab") + "2189372618x"), "");
    EXPECT_EQ(PlayerNumberClient::Parse(std::string("\xac") + "21893726188"), "") << "length mismatch";
    EXPECT_EQ(PlayerNumberClient::Parse("\xc0"), "");
    EXPECT_EQ(PlayerNumberClient::Format("21893726188"), "2189 3726 188");
}

} // namespace

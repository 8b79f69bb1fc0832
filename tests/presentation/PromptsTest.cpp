// The settings screen, the review and update prompts, the version comparison and the ticket help.
#include <gtest/gtest.h>

#include "boot/LoadTargets.h"
#include "data/SaveData.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/ApplicationExtensions.h"
#include "presentation/ContentHelpDialog.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "presentation/MarketInduction.h"
#include "presentation/RateDialog.h"
#include "presentation/SettingManager.h"
#include "presentation/SoundManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcessState.h"

namespace {

using Engine::GameObject;
using Engine::Text;

TEST(ApplicationExtensionsTest, CompareVersion) {
    struct Case {
        const char *target, *compare;
        int expected;
    } cases[] = {
        {"1.2", "1.10", -1}, {"1.0.1", "1.0", 1}, {"1.a", "1.0", -2}, {"1.0", "1.0", 0},  {"2.0", "1.9.9", 1},
        {"1.0", "1.0.0", -1}, {"", "1.0", -1},   {"1.0", "", 1},      {"", "", 0},        {"1..0", "1.0.0", -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationExtensions::CompareVersion(c.target, c.compare), c.expected) << c.target << " vs " << c.compare;
}

// Base for the prompt tests. Language, app version and stored values belong to the process, not to
// a test, so setup and teardown bring them back to a known state.
class PromptsTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::KeyValueStore::Instance().Close();
        // A review answer or language choice left in the store would change what the prompts do,
        // so each test begins with an empty one.
        Engine::KeyValueStore::Instance().DeleteAll();
        SwitchTo(Language::LANGUAGE::Japanese);
    }
    void TearDown() override {
        SwitchTo(Language::LANGUAGE::Japanese);
        // One test compares against the app version and another prints it, so a changed version
        // must not leak into later tests.
        Engine::Application::Instance().SetVersion("0.1.0");
        EngineFixture::TearDown();
    }
    // Initialize also refreshes labels already bound to a text key; the tests rely on this when
    // they expect new texts right after the switch.
    static void SwitchTo(Language::LANGUAGE l) {
        Language::NowLanguage = l;
        Localization::Initialize(Language::LanguageName(l));
    }
    static Text* NewLabel(const char* name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Text>();
    }
    // A prompt on a dialog root with the animated frame, as the Game scene builds it.
    template <class T>
    T* OnDialog(const char* name, DialogOpenClose** frame = nullptr) {
        // The root is left inactive, so a test can tell from its active flag whether a prompt has
        // shown itself. A test that needs it open activates it or opens the frame; the optional
        // out parameter hands that frame back.
        GameObject* root = GameObject::Create(name);
        root->SetActive(false);
        auto* d = root->AddComponent<DialogOpenClose>();
        if (frame) *frame = d;
        return root->AddComponent<T>();
    }
    // The throw count is stored in SaveData, so calls add up: Throws(149) followed by one CountUp
    // makes 150 throws.
    static int Throws(int n) { // how many of n counted throws asked for the prompt
        int asked = 0;
        for (int i = 0; i < n; ++i) asked += RateDialog::CountUp() ? 1 : 0;
        return asked;
    }
};

// Walks through the three answers. Later sets the count back to 0 and makes the next prompt wait
// for the longer loop, so 399 throws stay silent and the 400th asks. Declining and rating both end
// the prompts for good, which is checked with far more throws than either limit.
TEST_F(PromptsTest, TheReviewPromptAsksAtTheStartCountThenAfterTheLaterLoopAndNeverAfterAnAnswer) {
    DialogOpenClose* frame = nullptr;
    auto* rate = OnDialog<RateDialog>("RateDialog", &frame);
    EXPECT_EQ(Throws(149), 0);
    EXPECT_TRUE(RateDialog::CountUp()) << "the 150th throw";
    frame->Open();
    rate->RateNeutral(); // later
    EXPECT_EQ(SaveData::AppRateCount(), 0);
    EXPECT_EQ(Throws(399), 0);
    EXPECT_TRUE(RateDialog::CountUp()) << "400 throws after later";
    rate->RateNegative();
    EXPECT_EQ(Throws(2000), 0) << "declined: never again";

    // Wiping the store removes both the refusal and the count, so counting starts afresh; with a
    // start count of 3, two throws stay silent and the third asks.
    Engine::KeyValueStore::Instance().DeleteAll();
    LoadTargets::ReviewAppStartCount = 3; // the server's parameters replace the built-in ones
    EXPECT_EQ(Throws(2), 0);
    EXPECT_TRUE(RateDialog::CountUp());
    // The capture has to exist before the answer, since it is what records the line about the
    // opened link.
    Engine::LogCapture log;
    rate->RatePositive();
    EXPECT_EQ(SaveData::AppRateFlg(), 1);
    EXPECT_EQ(Throws(1000), 0) << "rated: never again";
    ASSERT_FALSE(Engine::Application::Instance().OpenedUrls().empty());
    EXPECT_EQ(Engine::Application::Instance().OpenedUrls().back(), AppLinks::Get().storePage);
    EXPECT_TRUE(log.Contains("open link: " + AppLinks::Get().storePage));
}

// Only the English title differs from the built-in texts here, so the title counts as sent by the
// server while the message and the button still come from the table.
TEST_F(PromptsTest, TheReviewTextsComeFromTheParametersAndFollowTheLanguage) {
    auto* rate = OnDialog<RateDialog>("RateDialog");
    rate->titleText = NewLabel("Title");
    rate->messageText = NewLabel("Message");
    rate->rateButtonText = NewLabel("Rate");
    LoadTargets::TitleStringUS = "Please review";
    rate->Initialize();
    EXPECT_EQ(rate->titleText->text, "レビューのお願い");
    SwitchTo(Language::LANGUAGE::English);
    EXPECT_EQ(rate->titleText->text, "Please review") << "retranslated with the others";
    EXPECT_EQ(rate->rateButtonText->text, "Rate");
    // Compare the next test, where nothing was replaced and the Chinese title comes from the
    // table. One replaced language is enough to take the whole title away from the table.
    SwitchTo(Language::LANGUAGE::Chinese); // the server sends no Chinese: the first piece of its own text
    EXPECT_EQ(rate->titleText->text, "レビューのお願い");
    EXPECT_EQ(rate->messageText->text, Localization::GetText("rate.message")) << "the built-in one is the table's";
}

// Before the server's parameters (offline, or a server that sends none) the prompts show the table's texts, so
// a Chinese player reads Chinese; the server's own texts still win once they differ.
TEST_F(PromptsTest, TheBuiltInPromptTextsComeFromTheTableInEveryLanguage) {
    auto* rate = OnDialog<RateDialog>("RateDialog");
    rate->titleText = NewLabel("Title");
    rate->messageText = NewLabel("Message");
    rate->rateButtonText = NewLabel("Rate");
    auto* market = OnDialog<MarketInduction>("MarketInductionDialog");
    market->titleSubText = NewLabel("MessageText", market->GetGameObject());
    // Both prompts are set up once, before the loop. Afterwards the texts change through SwitchTo
    // alone, so the labels must stay bound to their keys.
    rate->Initialize();
    market->DialogCheck();
    struct Case {
        Language::LANGUAGE language;
        const char *title, *button, *update;
    } cases[] = {
        {Language::LANGUAGE::Japanese, "レビューのお願い", "評価", "更新があります"},
        {Language::LANGUAGE::English, "Review", "Rate", "There is update data on Google Play."},
        {Language::LANGUAGE::Chinese, "评价请求", "评分", "Google Play 上有新版本。"},
    };
    for (const Case& c : cases) {
        SwitchTo(c.language);
        EXPECT_EQ(rate->titleText->text, c.title);
        EXPECT_EQ(rate->rateButtonText->text, c.button);
        EXPECT_EQ(market->titleSubText->text, c.update);
        EXPECT_EQ(rate->messageText->text, Localization::GetText("rate.message"));
    }
    // The loop ends in Chinese, so this looks at the Chinese message.
    EXPECT_NE(rate->messageText->text.find("五星"), std::string::npos);
}

// The last argument of DataSet is the forced flag. With 0 the prompt can be closed and appears
// once per process; with 1 it has no close button and appears at each start.
TEST_F(PromptsTest, TheUpdatePromptShowsOnceForANewerVersionAndAlwaysWithoutCloseWhenForced) {
    // With 1.10.0 on offer this also needs a numeric comparison: as plain text, 1.10.0 would sort
    // before 1.2.0 and no update would be seen.
    Engine::Application::Instance().SetVersion("1.2.0");
    auto* market = OnDialog<MarketInduction>("MarketInductionDialog");
    GameObject* root = market->GetGameObject();
    market->dialogObject = root;
    market->closeButton = GameObject::Create("CloseButton", root);
    market->titleSubText = NewLabel("MessageText", root);
    Engine::LogCapture log;
    market->DataSet("1.10.0", "更新があります", "There is an update.", 1, 0);
    EXPECT_TRUE(root->GetActiveSelf());
    EXPECT_TRUE(log.Contains("【アプリ情報】 更新あり"));
    EXPECT_TRUE(market->closeButton->GetActiveSelf());
    EXPECT_EQ(market->titleSubText->text, "更新があります");
    market->NoButton();
    // The frame closes over several frames, so the root goes inactive only after some of them have
    // run.
    Frames(40);
    EXPECT_FALSE(root->GetActiveSelf());
    market->DialogCheck(); // the next Game start of the same process
    EXPECT_FALSE(root->GetActiveSelf()) << "once per process";

    SwitchTo(Language::LANGUAGE::Chinese);
    for (int start = 0; start < 3; ++start) {
        // Hiding the root by hand stands for a new start. ShowFlg is not reset between rounds, so
        // a forced prompt must appear although one was already shown.
        root->SetActive(false);
        market->DataSet("1.10.0", "更新があります", "There is an update.", 1, 1);
        EXPECT_TRUE(root->GetActiveSelf()) << "forced: at every start " << start;
        EXPECT_FALSE(market->closeButton->GetActiveSelf());
    }
    EXPECT_EQ(market->titleSubText->text, "There is an update.") << "not Japanese: the English message";

    root->SetActive(false);
    // Without this reset the once-per-process rule could keep the prompt hidden, and the checks
    // below would pass whatever the version comparison says.
    MarketInduction::ShowFlg = false;
    log.Clear();
    market->DataSet("1.2.0", "m", "m", 1, 0); // the same version
    EXPECT_FALSE(root->GetActiveSelf());
    EXPECT_TRUE(log.Contains("【アプリ情報】 最新版"));
    // CompareVersion reports such a version as -2, which must not be taken for newer.
    market->DataSet("1.a", "m", "m", 1, 0); // a version that is no number never prompts
    EXPECT_FALSE(root->GetActiveSelf());
}

TEST_F(PromptsTest, TheLanguageSwitchReachesEveryLanguageAndLeavesChinese) {
    auto* settings = OnDialog<SettingManager>("SettingDialog");
    settings->GetGameObject()->SetActive(true);
    Text* label = NewLabel("Label");
    Localization::SetLocalizationText("common.close", label);
    // Starting from Chinese, the last language, makes the first switch test the wrap back to
    // Japanese; the four steps then go once round the cycle. The stored key and NowLanguage are
    // set together so that they agree.
    SaveData::SetLanguageKey(2);
    Language::NowLanguage = Language::LANGUAGE::Chinese;
    const Language::LANGUAGE expected[] = {Language::LANGUAGE::Japanese, Language::LANGUAGE::English,
                                           Language::LANGUAGE::Chinese, Language::LANGUAGE::Japanese};
    const char* texts[] = {"閉じる", "Close", "关闭", "閉じる"};
    for (int i = 0; i < 4; ++i) {
        settings->SwitchLanguage();
        EXPECT_EQ(Language::NowLanguage, expected[i]);
        EXPECT_EQ(SaveData::LanguageKey(), static_cast<int>(expected[i])) << "stored";
        EXPECT_EQ(label->text, texts[i]);
    }
    // A stored choice made in the settings outlives the device language at the next start.
    Engine::Application::Instance().SetSystemLanguage("zh_TW.UTF-8");
    // Stands for the next start: the device now says Chinese, but the stored Japanese wins over
    // it.
    Language::SetLanguage();
    EXPECT_EQ(Language::NowLanguage, Language::LANGUAGE::Japanese);
    // The fixture's teardown does not restore the device language, so the test does it here.
    Engine::Application::Instance().SetSystemLanguage("en_US.UTF-8");
}

TEST_F(PromptsTest, TheSoundSwitchesStoreTheChoiceAndMuteThroughTheSoundManager) {
    auto* settings = OnDialog<SettingManager>("SettingDialog");
    GameObject* root = settings->GetGameObject();
    GameObject* bgm = GameObject::Create("BgmButton", root);
    settings->bgmButton = bgm->AddComponent<Engine::Button>();
    bgm->AddComponent<Engine::Image>();
    settings->bgmText = NewLabel("Label", bgm);
    settings->versionText = NewLabel("VersionText", root);
    Engine::Application::Instance().SetVersion("1.4.2");
    // Activation comes after the wiring because the labels are filled at that point: the checks
    // below read them with no other call in between.
    root->SetActive(true);
    EXPECT_EQ(settings->bgmText->text, "ON");
    EXPECT_EQ(settings->versionText->text, "Ver 1.4.2");
    settings->OnOffBGM();
    // One switch has to reach the stored setting, the mute flag and the audio source itself, as
    // well as the label and sprite, so each is checked.
    EXPECT_EQ(SaveData::ConfigBGM(), 0);
    EXPECT_TRUE(SoundManager::Mute::Bgm());
    EXPECT_TRUE(SoundManager::Instance().BgmSource()->GetMute());
    EXPECT_EQ(settings->bgmText->text, "OFF");
    EXPECT_EQ(bgm->GetComponent<Engine::Image>()->sprite, settings->spriteList[0]);
    settings->OnOffBGM();
    EXPECT_EQ(SaveData::ConfigBGM(), 1);
    EXPECT_FALSE(SoundManager::Mute::Bgm());
    // Only the music controls are wired in this test, so the effects switch is checked through its
    // stored value and its mute flag.
    settings->OnOffSE();
    EXPECT_EQ(SaveData::ConfigSE(), 0);
    EXPECT_TRUE(SoundManager::Mute::Se());
}

// HelpActive takes 0 for the time ticket and 1 for the video skip ticket. The four strings set
// below are keys into the text table, not texts to show.
TEST_F(PromptsTest, TheHelpDialogShowsTheTicketItWasAskedFor) {
    DialogOpenClose* frame = nullptr;
    auto* help = OnDialog<ContentHelpDialog>("TicketHelpDialog", &frame);
    help->myDialog = frame;
    help->titleText = NewLabel("Title");
    help->desText = NewLabel("Description");
    help->timeTicketTitleNum = "help.timeticket.title";
    help->timeTicketDesNum = "help.timeticket.des";
    help->videoSkipTicketTitleNum = "help.videoskip.title";
    help->videoSkipTicketDesNum = "help.videoskip.des";
    help->HelpActive(1);
    EXPECT_TRUE(help->GetGameObject()->GetActiveSelf());
    EXPECT_EQ(help->titleText->text, Localization::GetText("help.videoskip.title"));
    help->HelpActive(7); // unknown: the texts stay
    EXPECT_EQ(help->titleText->text, Localization::GetText("help.videoskip.title"));
    help->HelpActive(0);
    // The language changes after the last HelpActive call, so the title must follow the key of the
    // ticket shown last, not that of the one before.
    SwitchTo(Language::LANGUAGE::English);
    EXPECT_EQ(help->titleText->text, "Time Tickets");
}

} // namespace

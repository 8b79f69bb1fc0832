/*
 * Checks the translation table and what hangs on it: labels, pictures and fonts that change with
 * the language. Labels and pictures are registered with the shared Localization, and a later
 * Initialize call goes through them and applies the new language. The table follows the name given
 * to Initialize, while ChangeText follows Language::NowLanguage, so code that switches language
 * has to set both. As both outlive a test, the fixtures put them back in TearDown.
 */
#include "presentation/Localization.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/FontManager.h"
#include "presentation/Language.h"
#include "presentation/LocalizationImage.h"
#include "presentation/LocalizationUGUI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

class LocalizationTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The table is shared by the process, so the language found here is put back in TearDown
        // for the tests that follow.
        saved_ = Localization::Instance().mainLanguage;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Language::NowLanguage = Language::LANGUAGE::Japanese;
        Localization::Initialize(saved_);
    }
    static void Write(const std::filesystem::path& file, const std::string& text) {
        // Binary mode writes the bytes as given, broken ones included. The temporary stream closes
        // at the end of the statement, so the file is complete before it is loaded.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string saved_;
};

TEST_F(LocalizationTest, TheShippedTableLoadsWithoutProblems) {
    Localization& table = Localization::Instance();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(table.Problems().empty()) << table.Problems().front();
    // The order is part of the contract: the position of a language is also its index into a row's
    // values.
    EXPECT_EQ(table.languages, (std::vector<std::string>{"Japanese", "English", "Chinese"}));
    EXPECT_TRUE(table.HasKey("common.close"));
}

TEST_F(LocalizationTest, RegisteredLabelsFollowTheLanguageAndKeepTheLaterKey) {
    Localization::Initialize("Japanese");
    Engine::GameObject* object = Engine::GameObject::Create("Label");
    Engine::Text* label = object->AddComponent<Engine::Text>();
    Localization::SetLocalizationText("common.ok", label);
    // The label must not keep both keys, or a language change could write the text of the earlier
    // one over the later.
    Localization::SetLocalizationText("common.close", label); // registered again: the later key wins
    EXPECT_EQ(label->text, "閉じる");
    Localization::Initialize("English");
    EXPECT_EQ(label->text, "Close");
    Localization::Initialize("Chinese");
    EXPECT_EQ(label->text, "关闭");
    // An unknown key empties the label instead of leaving the old text, so a wrong key shows up as
    // a blank.
    Localization::SetLocalizationText("no.such.key", label);
    EXPECT_EQ(label->text, "");
}

TEST_F(LocalizationTest, ChangeTextPicksThePieceOfTheCurrentLanguage) {
    Language::NowLanguage = Language::LANGUAGE::English;
    // The pieces are split at φ and chosen by the language's index: English is 1, so the second
    // piece is taken. Chinese is 2, and with two pieces that is out of range.
    EXPECT_EQ(Localization::ChangeText("レビューのお願いφReview"), "Review");
    Language::NowLanguage = Language::LANGUAGE::Chinese; // fewer pieces than the index: the first piece
    EXPECT_EQ(Localization::ChangeText("レビューのお願いφReview"), "レビューのお願い");
    Engine::LogCapture log;
    EXPECT_EQ(Localization::ChangeText(""), "");
    EXPECT_TRUE(log.Contains("空で翻訳できない"));
}

TEST_F(LocalizationTest, BrokenTableFilesAreReportedWithTheirLineAndFallBackToJapanese) {
    TestSupport::TempDir dir("tossway-l10n");
    Write(dir.path() / "a.tsv", "key\tJapanese\tEnglish\tChinese\n"
                                "one\t一\tOne\t一\n"
                                "short\t短い\n"
                                "one\t二\tTwo\t二\n"
                                "bad\t\xff\xfe\tBad\t坏\n");
    // A table of its own, so the broken rows do not reach the shared one that other tests read.
    Localization table;
    Engine::LogCapture log;
    // The return value counts problems, not lines: three faulty lines give four.
    EXPECT_EQ(table.LoadDirectory(dir.path()), 4); // short: two missing cells; duplicate; broken UTF-8
    EXPECT_TRUE(log.Contains("a.tsv:3"));
    EXPECT_TRUE(log.Contains("a.tsv:4"));
    EXPECT_TRUE(log.Contains("a.tsv:5"));
    ASSERT_TRUE(table.HasKey("short"));
    // Row 1 is the short one and value 1 its English cell. A row with gaps is kept and filled, so
    // players see Japanese rather than nothing.
    EXPECT_EQ(table.data[1].values[1], "短い"); // English falls back to Japanese
    EXPECT_EQ(table.data[0].values[1], "One");  // the first of two duplicates is kept
}

} // namespace

namespace {

class LocalizationFontTest : public LocalizationTest {
protected:
    void TearDown() override {
        Language::NowLanguage = Language::LANGUAGE::Japanese;
        LocalizationTest::TearDown();
    }
    // NowLanguage is set first, so that whatever Initialize updates already sees the new language.
    static void SwitchTo(Language::LANGUAGE language) {
        Language::NowLanguage = language;
        Localization::Initialize(Language::LanguageName(language));
    }
};

TEST_F(LocalizationFontTest, LabelsTakeTheChineseFontInChineseAndOtherFontsAreKept) {
    FontManager& fonts = FontManager::Ensure();
    Engine::Text* plain = Engine::GameObject::Create("Plain")->AddComponent<Engine::Text>();
    Engine::Text* special = Engine::GameObject::Create("Special")->AddComponent<Engine::Text>();
    // A label with a font of its own is the counterexample: changes of language may swap only the
    // two standard faces, or a special display would lose its look.
    special->font = "DigitalClock";
    Localization::SetLocalizationText("common.close", plain);
    Localization::SetLocalizationText("common.ok", special);
    SwitchTo(Language::LANGUAGE::Chinese);
    EXPECT_EQ(plain->text, "关闭");
    // DefaultFont is the face used for Chinese and customFont the one for the other languages,
    // whatever the names suggest.
    EXPECT_EQ(plain->font, fonts.DefaultFont);
    EXPECT_EQ(special->font, "DigitalClock");
    SwitchTo(Language::LANGUAGE::English);
    EXPECT_EQ(plain->font, fonts.customFont);
    EXPECT_EQ(special->font, "DigitalClock");
    // A label registered while Chinese is current gets the face at once; inactive ones follow a scene load.
    SwitchTo(Language::LANGUAGE::Chinese);
    Engine::GameObject* hidden = Engine::GameObject::Create("Hidden");
    hidden->SetActive(false);
    Engine::Text* later = hidden->AddComponent<Engine::Text>();
    Localization::SetLocalizationText("common.yes", later);
    EXPECT_EQ(later->font, fonts.DefaultFont);
    // Never given a key, so a language change does not reach it. ForceChangeAllFont must find it
    // by searching the objects, inactive ones included.
    Engine::Text* unregistered = hidden->AddComponent<Engine::Text>();
    fonts.ForceChangeAllFont();
    EXPECT_EQ(unregistered->font, fonts.DefaultFont);
}

TEST_F(LocalizationFontTest, ComponentsFillTheirLabelsAndPicturesFollowTheLanguage) {
    SwitchTo(Language::LANGUAGE::English);
    Engine::GameObject* o = Engine::GameObject::Create("Title");
    // Kept inactive until key and picture list are set, so that the components find them when they
    // start on activation.
    o->SetActive(false);
    Engine::Text* label = o->AddComponent<Engine::Text>();
    o->AddComponent<LocalizationUGUI>()->key = "common.cancel";
    Engine::Image* picture = o->AddComponent<Engine::Image>();
    // One picture per language in the order of the language index: Japanese, English, Chinese.
    o->AddComponent<LocalizationImage>()->imageList = {"logo ja", "logo en", "logo zh"};
    o->SetActive(true);
    EXPECT_EQ(label->text, "Cancel");
    EXPECT_EQ(picture->sprite, "logo en");
    SwitchTo(Language::LANGUAGE::Chinese);
    EXPECT_EQ(label->text, "取消");
    EXPECT_EQ(picture->sprite, "logo zh");
    Localization::Initialize("Klingon"); // not a column of the table: the picture stays
    EXPECT_EQ(picture->sprite, "logo zh");
    // Several language changes have passed by now, and none of them may add the same picture
    // again.
    EXPECT_EQ(Localization::Instance().lcalizationImageList.size(), 1u) << "registered once";
}

TEST_F(LocalizationFontTest, DestroyedLabelsLeaveTheRegistrationsAndNeverDangle) {
    SwitchTo(Language::LANGUAGE::Japanese);
    const std::size_t before = Localization::Instance().keyAndUGUITextList.size();
    std::vector<Engine::GameObject*> rows;
    // Labels in lists come and go in great numbers. Registrations that outlived them would pile up
    // and point to destroyed objects at the next language change.
    for (int i = 0; i < 200; ++i) {
        rows.push_back(Engine::GameObject::Create("Row"));
        Localization::SetLocalizationText("common.buy", rows.back()->AddComponent<Engine::Text>());
    }
    for (Engine::GameObject* r : rows) Engine::GameObject::Destroy(r);
    Frames(1);
    Engine::Text* survivor = Engine::GameObject::Create("Survivor")->AddComponent<Engine::Text>();
    Localization::SetLocalizationText("common.buy", survivor);
    // This pass goes over the registrations after the 200 labels are gone, so a stale pointer
    // would be used here.
    SwitchTo(Language::LANGUAGE::English);
    EXPECT_EQ(survivor->text, "Buy");
    // Only the survivor may be added; with the dead rows kept the size would be before + 201. An
    // upper bound is used because entries left by earlier tests may be dropped as well.
    EXPECT_LE(Localization::Instance().keyAndUGUITextList.size(), before + 1);
}

} // namespace

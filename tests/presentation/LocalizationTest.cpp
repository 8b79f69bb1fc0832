#include "presentation/Localization.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "presentation/Language.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

class LocalizationTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = Localization::Instance().mainLanguage;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Language::NowLanguage = Language::LANGUAGE::Japanese;
        Localization::Initialize(saved_);
    }
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string saved_;
};

TEST_F(LocalizationTest, TheShippedTableLoadsWithoutProblems) {
    Localization& table = Localization::Instance();
    EXPECT_TRUE(table.Problems().empty()) << table.Problems().front();
    EXPECT_EQ(table.languages, (std::vector<std::string>{"Japanese", "English", "Chinese"}));
    EXPECT_TRUE(table.HasKey("common.close"));
}

TEST_F(LocalizationTest, RegisteredLabelsFollowTheLanguageAndKeepTheLaterKey) {
    Localization::Initialize("Japanese");
    Engine::GameObject* object = Engine::GameObject::Create("Label");
    Engine::Text* label = object->AddComponent<Engine::Text>();
    Localization::SetLocalizationText("common.ok", label);
    Localization::SetLocalizationText("common.close", label); // registered again: the later key wins
    EXPECT_EQ(label->text, "閉じる");
    Localization::Initialize("English");
    EXPECT_EQ(label->text, "Close");
    Localization::Initialize("Chinese");
    EXPECT_EQ(label->text, "关闭");
    Localization::SetLocalizationText("no.such.key", label);
    EXPECT_EQ(label->text, "");
}

TEST_F(LocalizationTest, ChangeTextPicksThePieceOfTheCurrentLanguage) {
    Language::NowLanguage = Language::LANGUAGE::English;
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
    Localization table;
    Engine::LogCapture log;
    EXPECT_EQ(table.LoadDirectory(dir.path()), 4); // short: two missing cells; duplicate; broken UTF-8
    EXPECT_TRUE(log.Contains("a.tsv:3"));
    EXPECT_TRUE(log.Contains("a.tsv:4"));
    EXPECT_TRUE(log.Contains("a.tsv:5"));
    ASSERT_TRUE(table.HasKey("short"));
    EXPECT_EQ(table.data[1].values[1], "短い"); // English falls back to Japanese
    EXPECT_EQ(table.data[0].values[1], "One");  // the first of two duplicates is kept
}

} // namespace

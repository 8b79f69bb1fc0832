#include "presentation/Language.h"

#include <gtest/gtest.h>

#include "content/ProcessState.h"
#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "presentation/Localization.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::KeyValueStore::Instance().Close();
        Engine::KeyValueStore::Instance().DeleteAll();
    }
    void TearDown() override {
        Engine::KeyValueStore::Instance().DeleteAll();
        Engine::Application::Instance().SetSystemLanguage("en_US.UTF-8");
        Content::ResetProcessState(); // later tests start from Japanese, as a fresh process does
    }
};

TEST_F(LanguageTest, TheFirstStartMapsTheDeviceLanguageAndKeepsIt) {
    struct Case {
        const char* locale;
        int stored; // LanguageKey before the start
        Language::LANGUAGE expected;
    } cases[] = {
        {"ja_JP.UTF-8", -1, Language::LANGUAGE::Japanese}, {"zh_TW.UTF-8", -1, Language::LANGUAGE::Chinese},
        {"zh_CN.UTF-8", -1, Language::LANGUAGE::Chinese},  {"fr_FR.UTF-8", -1, Language::LANGUAGE::English},
        {"ja_JP.UTF-8", 1, Language::LANGUAGE::English},  // a stored choice wins over the device
        {"ja_JP.UTF-8", 7, Language::LANGUAGE::Japanese}, // a damaged stored value counts as no choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale + std::string(" stored ") + std::to_string(c.stored));
        Engine::Application::Instance().SetSystemLanguage(c.locale);
        SaveData::SetLanguageKey(c.stored);
        Engine::LogCapture log;
        Language::SetLanguage();
        EXPECT_EQ(Language::NowLanguage, c.expected);
        EXPECT_EQ(SaveData::LanguageKey(), static_cast<int>(c.expected));
        EXPECT_EQ(Language::SystemLanguageString, Engine::Application::Instance().SystemLanguageName());
        EXPECT_EQ(log.debug(), std::vector<std::string>{"言語設定完了"});
    }
    // Traditional Chinese chosen at the first start stays after the device changes language.
    Engine::Application::Instance().SetSystemLanguage("zh_TW.UTF-8");
    SaveData::SetLanguageKey(-1);
    Language::SetLanguage();
    Engine::Application::Instance().SetSystemLanguage("en_US.UTF-8");
    Language::SetLanguage();
    EXPECT_EQ(Language::NowLanguage, Language::LANGUAGE::Chinese);
}

} // namespace

/*
 * Exercises Application in three areas: the device identifier it keeps in its data directory, the
 * mapping from a locale string to a language, and the opening of links. The tests build their own
 * Application objects, so a second object on the same folder stands for a restart, and whatever it
 * still knows must have come from disk. The fixture supplies a scratch folder and keeps expected
 * errors off stderr. Link tests run either headless, where accepted links are only recorded, or
 * against a small script that takes the place of the desktop's opener.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ParamName.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using Engine::Application;
using Engine::SystemLanguage;

namespace {

// Each test's scratch folder.
class TempDir : public TestSupport::TempDir {
public:
    TempDir() : TestSupport::TempDir("tossway-app") {}
};

using TestSupport::ReadFile;

// Upper-case hex is rejected too. The length test has to be there because an empty string contains
// no wrong character and would pass the second test alone.
bool LooksLikeDeviceId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class ApplicationTest : public ::testing::Test {
protected:
    // The echo switch is shared by the whole process, so TearDown turns it back on for the tests
    // that follow.
    void SetUp() override { Engine::Log::SetEchoToStderr(false); }
    void TearDown() override { Engine::Log::SetEchoToStderr(true); }
    TempDir dir;
};

TEST_F(ApplicationTest, DeviceIdentifierIsMadeOnceAndSurvivesARestart) {
    std::string first;
    {
        // The block ends the first Application before the restarted one is built, leaving the file
        // as the only link between them.
        Application app;
        app.SetDataDirectory(dir.path().string());
        first = app.DeviceUniqueIdentifier();
        EXPECT_TRUE(LooksLikeDeviceId(first)) << first;
        EXPECT_EQ(app.DeviceUniqueIdentifier(), first);
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "device_id").c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also carries. 0600 means that the owner may
    // read and write and nobody else has access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Application restarted;
    restarted.SetDataDirectory(dir.path().string());
    EXPECT_EQ(restarted.DeviceUniqueIdentifier(), first);

    // A second empty folder stands for another device. Its identifier must differ, which rules out
    // a constant or one derived from the machine alone.
    TempDir otherDevice;
    Application other;
    other.SetDataDirectory(otherDevice.path().string());
    EXPECT_NE(other.DeviceUniqueIdentifier(), first);
}

TEST_F(ApplicationTest, DamagedIdentifierFileIsKeptAsideAndReplaced) {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before Application reads it.
    std::ofstream(dir.path() / "device_id") << "not-an-id; rm -rf /\n";
    Engine::LogCapture log;
    Application app;
    app.SetDataDirectory(dir.path().string());
    const std::string id = app.DeviceUniqueIdentifier();
    EXPECT_TRUE(LooksLikeDeviceId(id)) << id;
    EXPECT_EQ(log.errors().size(), 1u);
    // The damaged content must survive byte for byte, including its newline.
    EXPECT_EQ(ReadFile(dir.path() / "device_id.invalid"), "not-an-id; rm -rf /\n");

    // Shows that the replacement was written to disk and not merely held in memory by the first
    // object.
    Application restarted;
    restarted.SetDataDirectory(dir.path().string());
    EXPECT_EQ(restarted.DeviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, OverriddenIdentifierWritesNothing) {
    Application app;
    app.SetDataDirectory(dir.path().string());
    // The override need not have the 32-digit form, and it is set before the first read, so no
    // identifier has to be generated or stored.
    app.SetDeviceUniqueIdentifier("test-device-0001");
    EXPECT_EQ(app.DeviceUniqueIdentifier(), "test-device-0001");
    EXPECT_FALSE(fs::exists(dir.path() / "device_id"));
}

// One input locale with the three answers expected for it: code, enum value and name.
struct LocaleCase {
    const char* locale;
    const char* code;
    SystemLanguage language;
    const char* name;
};

class ApplicationLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ApplicationLocaleTest, MapsTheLocaleToCodeAndLanguage) {
    const LocaleCase& c = GetParam();
    Application app;
    app.SetSystemLanguage(c.locale);
    EXPECT_EQ(app.SystemLanguageCode(), c.code);
    EXPECT_EQ(app.GetSystemLanguage(), c.language);
    EXPECT_EQ(app.SystemLanguageName(), c.name);
}

// The encoding after the dot and the modifier after @ do not affect the result. C, POSIX and an
// empty locale fall back to English. Chinese depends on region or script: zh_CN gives Simplified,
// zh_TW and zh-Hant give Traditional, and a bare zh stays plain Chinese. Swedish keeps its code
// "sv" although its language is Unknown, so the code does not depend on the enum having an entry.
INSTANTIATE_TEST_SUITE_P(
    Locales, ApplicationLocaleTest,
    ::testing::Values(LocaleCase{"ja_JP.UTF-8", "ja", SystemLanguage::Japanese, "Japanese"},
                      LocaleCase{"en_GB.UTF-8", "en", SystemLanguage::English, "English"},
                      LocaleCase{"C.UTF-8", "en", SystemLanguage::English, "English"},
                      LocaleCase{"POSIX", "en", SystemLanguage::English, "English"},
                      LocaleCase{"", "en", SystemLanguage::English, "English"},
                      LocaleCase{"zh_CN.UTF-8", "zh", SystemLanguage::ChineseSimplified, "ChineseSimplified"},
                      LocaleCase{"zh_TW.Big5", "zh", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
                      LocaleCase{"zh-Hant", "zh", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
                      LocaleCase{"zh", "zh", SystemLanguage::Chinese, "Chinese"},
                      LocaleCase{"de_DE@euro", "de", SystemLanguage::German, "German"},
                      LocaleCase{"sv_SE.UTF-8", "sv", SystemLanguage::Unknown, "Unknown"}),
    [](const auto& info) { return TestSupport::ParamName({TestSupport::NamePart(info.param.locale)}); });

// Restores one environment variable on scope exit.
class ScopedEnv {
public:
    // A null value unsets the variable, while "" sets it to empty. Only the name pointer is kept,
    // so the name must outlive this object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was unset before. One that was set but empty is put
        // back as empty, not removed.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ApplicationEnvironmentTest, LcAllWinsOverLangAndEmptyValuesAreSkipped) {
    // LC_MESSAGES stays unset for the whole test so that a value from the runner's own environment
    // cannot decide the outcome.
    ScopedEnv messages("LC_MESSAGES", nullptr);
    {
        // An empty LC_ALL counts as absent, so LANG decides and the answer is Japanese. Both
        // variables are restored when the block ends, before the second pair is set.
        ScopedEnv all("LC_ALL", "");
        ScopedEnv lang("LANG", "ja_JP.UTF-8");
        EXPECT_EQ(Application().GetSystemLanguage(), SystemLanguage::Japanese);
    }
    ScopedEnv all("LC_ALL", "zh_TW.UTF-8");
    ScopedEnv lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(Application().GetSystemLanguage(), SystemLanguage::ChineseTraditional);
}

// Metacharacters a shell would act on, each aimed at a file in `dir`; passed as one argument they are just
// characters of the link.
std::string HostileUrl(const fs::path& dir) {
    // The folder is written into each command so that a shell, if one ran, would leave a PWNED
    // file where the desktop test looks for it.
    const std::string d = dir.string();
    return "https://example.com/a b?q=1;touch " + d + "/PWNED1&x=$(touch " + d + "/PWNED2)`touch " + d +
           "/PWNED3`|cat>" + d + "/PWNED4 'q\"\\ \n*";
}

TEST_F(ApplicationTest, HeadlessRecordsAcceptedLinksVerbatim) {
    Application app;
    app.SetHeadless(true);
    EXPECT_TRUE(app.OpenURL(HostileUrl(dir.path())));
    EXPECT_TRUE(app.OpenURL("mailto:support@example.com?subject=%E5%95%8F&body=a%0Ab"));
    // Must be an ASSERT, since the next line indexes the list.
    ASSERT_EQ(app.OpenedUrls().size(), 2u);
    EXPECT_EQ(app.OpenedUrls()[0], HostileUrl(dir.path()));
}

TEST_F(ApplicationTest, RefusesLinksThatAreNotWebOrMail) {
    Application app;
    app.SetHeadless(true);
    Engine::LogCapture log;
    // The dashed entries would read as options to an opener, and ":https" has an empty scheme. The
    // last string is given its length, 24, because construction from a plain literal would stop at
    // the embedded NUL and leave an acceptable link.
    for (const std::string& url :
         {std::string("--help"), std::string("-v https://example.com"), std::string("file:///etc/passwd"),
          std::string("javascript:alert(1)"), std::string("/usr/bin/xterm"), std::string(""), std::string(":https"),
          std::string("https://ok.example\0/evil", 24)}) {
        EXPECT_FALSE(app.OpenURL(url)) << url;
    }
    EXPECT_TRUE(app.OpenedUrls().empty());
    // One error for each of the eight refused links.
    EXPECT_EQ(log.errors().size(), 8u);
}

TEST_F(ApplicationTest, DesktopPassesTheLinkAsOneArgumentWithoutAShell) {
    // A stand-in opener that records how many arguments it got and the first one.
    const fs::path opener = dir.path() / "fake-opener";
    const fs::path record = dir.path() / "args";
    // The script writes the argument count and the first argument to args.tmp, then renames it to
    // args. The rename makes the record appear complete, so the polling loop below cannot read a
    // half-written file.
    std::ofstream(opener)
        << "#!/bin/sh\nd=$(dirname \"$0\")\n"
           "{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > \"$d/args.tmp\" && mv \"$d/args.tmp\" \"$d/args\"\n";
    // Without the execute bit the script could not be started.
    fs::permissions(opener, fs::perms::owner_all);

    Application app;
    app.SetHeadless(false);
    app.SetUrlOpener(opener.string());
    ASSERT_TRUE(app.OpenURL(HostileUrl(dir.path())));
    // The opener is a separate process that may still be running when OpenURL returns, so the test
    // polls for its record for up to ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(fs::exists(record)) << "the opener never ran";
    // A count of 1 shows that the spaces and the newline in the link did not split it.
    EXPECT_EQ(ReadFile(record), "1\n" + HostileUrl(dir.path()));
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find("PWNED"), std::string::npos) << e.path();
    }
    // Links are recorded in headless mode only; here the link went to the opener.
    EXPECT_TRUE(app.OpenedUrls().empty());
}

TEST_F(ApplicationTest, DesktopReportsAMissingOpener) {
    Application app;
    app.SetHeadless(false);
    app.SetUrlOpener((dir.path() / "no-such-opener").string());
    Engine::LogCapture log;
    // The failed start must be known by the time OpenURL returns, as both the result and the log
    // are checked at once.
    EXPECT_FALSE(app.OpenURL("https://example.com/"));
    EXPECT_EQ(log.errors().size(), 1u);
}

} // namespace

// The settings screen played by clicks: a first start on a Traditional Chinese desktop plays in Chinese; the
// language switch leaves Chinese, music goes off, the privacy policy opens; the public player number the
// settings show is the server's, a second process on the same data dir shows the same number and keeps the
// language, and the operator tool finds the account by that number without ever printing its id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "tests/e2e/Harness.h"
#include "tests/support/Pattern.h"

namespace {

using E2E::GameRun;

// A run on a desktop whose language is this locale's.
GameRun Play(const E2E::Device& device, const std::string& locale, const std::string& script, int frames) {
    return device.Play(script, frames, {.prefix = "env LC_ALL=" + locale});
}

constexpr const char* Frame = "Canvas/Dialogs/SettingDialog/Frame/";

TEST(SettingsFlowTest, TheLanguageLeavesChineseAndThePlayerNumberIsTheServersAcrossProcesses) {
    const auto dir = E2E::TempDir("settings");
    const E2E::Device device(dir);
    const std::string open = "at 230 click Canvas/Header/SettingButton\n";
    GameRun first = Play(device, "zh_TW.UTF-8", open + "at 240 click " + Frame + "BgmButton\n", 260);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.output;
    ASSERT_TRUE(first.dump.is_object());
    EXPECT_EQ(first.dump["store"]["LanguageKeySave"], 2) << "the first start follows the desktop's Chinese";
    EXPECT_EQ(first.LabelText(std::string(Frame) + "Title"), "设置");
    EXPECT_EQ(first.LabelText(std::string(Frame) + "BgmButton/Label"), "关");
    EXPECT_EQ(first.dump["store"]["ConfigBGMSave"], 0);
    EXPECT_EQ(first.dump["store"]["SoundManager.Mute.BgmKey"], 1);
    const std::string shown = first.LabelText(std::string(Frame) + "PlayerNumberText");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(shown, m, TestSupport::Pattern("玩家编号 ([0-9]{4} [0-9]{4} [0-9]{3})"))) << shown;
    const std::string number = m[1];
    const std::string id = first.dump["store"]["Lumo.User.GenerateId.Key"];
    EXPECT_EQ(first.result.output.find("UserID"), std::string::npos);

    // Later, on an English desktop: the stored choice stays; the switch then leaves Chinese for Japanese.
    GameRun second =
        Play(device, "en_US.UTF-8",
             open + "at 240 click " + Frame + "LanguageButton\nat 250 click " + Frame + "PrivacyPolicyButton\n", 270);
    ASSERT_EQ(second.result.exitCode, 0) << second.result.output;
    EXPECT_EQ(second.dump["store"]["LanguageKeySave"], 0) << "Chinese was left";
    EXPECT_EQ(second.LabelText(std::string(Frame) + "Title"), "設定");
    EXPECT_EQ(second.LabelText("Canvas/Footer/ShopButton/Label"), "ショップ");
    EXPECT_EQ(second.LabelText(std::string(Frame) + "PlayerNumberText"), "プレイヤー番号 " + number)
        << "the same account's number from the server";
    EXPECT_NE(second.result.output.find("open link: https://tossway.example/privacy"), std::string::npos);

#ifdef TOSSWAY_SERVER_EXE
    const std::string facts = E2E::RunCommand(std::string("'") + TOSSWAY_SERVER_EXE +
                                              "' --db 'sqlite:" + (dir / "data" / "server.sqlite3").string() +
                                              "' --find-player '" + number + "'");
    EXPECT_NE(facts.find("\"playerNumber\":\"" + number + "\""), std::string::npos) << facts;
    EXPECT_EQ(facts.find(id), std::string::npos) << "never the account id";
#endif
    std::filesystem::remove_all(dir);
}

} // namespace

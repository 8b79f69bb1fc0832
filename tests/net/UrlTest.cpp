/*
 * Checks how Url is read from JSON, how WebAPI() picks the server address, and how the asset file
 * is found and loaded. WebAPI() works on one shared instance, which a test either sets with
 * SetInstance or lets load from the asset directory on first use. A load that fails gives an empty
 * address and one logged error, while FromJson itself throws.
 */
#include "net/Url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

class UrlTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The directory and the instance are static, so both are reset or the next test would
        // start from this one's.
        Url::SetAssetDirectory("");
        Url::ResetInstance();
    }
};

TEST_F(UrlTest, FromJsonReadsTheAssetShape) {
    const Url url = Url::FromJson(R"({"debugMode": true,
        "webAPI": {"editor": "e", "android": "https://a.example/api", "ios": "i", "debug": "d"}})");
    EXPECT_TRUE(url.debugMode);
    EXPECT_EQ(url.webAPI.editor, "e");
    EXPECT_EQ(url.webAPI.android, "https://a.example/api");
    EXPECT_EQ(url.webAPI.ios, "i");
    EXPECT_EQ(url.webAPI.debug, "d");

    // An absent key and a null both leave the field at its default.
    const Url partial = Url::FromJson(R"({"webAPI": {"android": "x", "debug": null}})");
    EXPECT_FALSE(partial.debugMode);
    EXPECT_EQ(partial.webAPI.android, "x");
    EXPECT_EQ(partial.webAPI.debug, "");
}

TEST_F(UrlTest, FromJsonRejectsOtherShapes) {
    const std::vector<std::string> bad = {
        "", "not json", "[]", R"({"debugMode": 1})", R"({"webAPI": "x"})", R"({"webAPI": {"android": 5}})",
    };
    for (const auto& text : bad) EXPECT_THROW(Url::FromJson(text), std::runtime_error) << text;
}

TEST_F(UrlTest, WebAPIFollowsDebugMode) {
    Url url;
    url.webAPI.android = "http://android";
    url.webAPI.debug = "http://debug";
    Url::SetInstance(url);
    EXPECT_EQ(Url::WebAPI(), "http://android");
    Url::Instance().debugMode = true;
    EXPECT_EQ(Url::WebAPI(), "http://debug");
    Url::Instance().webAPI.debug.clear();
    EXPECT_EQ(Url::WebAPI(), "");
}

TEST_F(UrlTest, ShippedAssetIsFoundAndNamesAnAndroidServer) {
    Url::SetAssetDirectory(TOSSWAY_SOURCE_DIR "/assets");
    // The capture has to exist before the first WebAPI() call, which loads the file and may log.
    Engine::LogCapture log;
    EXPECT_FALSE(Url::WebAPI().empty());
    EXPECT_TRUE(log.errors().empty());
    // Without an explicit directory the build's asset root holds the same file.
    Url::SetAssetDirectory("");
    const auto found = Url::FindAssetFile();
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(std::filesystem::equivalent(*found, TOSSWAY_SOURCE_DIR "/assets/config/Url.json"));
}

TEST_F(UrlTest, MissingOrBrokenAssetGivesEmptyAddressesAndAnError) {
    const auto dir = std::filesystem::temp_directory_path() / ("tossway-url-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "config");
    {
        Url::SetAssetDirectory((dir / "nowhere").string());
        Engine::LogCapture log;
        EXPECT_EQ(Url::WebAPI(), "");
        EXPECT_EQ(log.errors().size(), 1u);
    }
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the load reads it.
        std::ofstream(dir / "config" / "Url.json") << R"({"webAPI": {"android": 12}})";
        // Setting the directory has to drop the result cached by the block above, or no new error
        // would be logged here.
        Url::SetAssetDirectory(dir.string());
        Engine::LogCapture log;
        EXPECT_EQ(Url::WebAPI(), "");
        EXPECT_EQ(Url::WebAPI(), ""); // cached: logged once
        EXPECT_EQ(log.errors().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

} // namespace

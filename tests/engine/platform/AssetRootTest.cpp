/*
 * Checks how AssetRoot picks the asset folder: a non-empty environment value first, then the
 * installed copy found relative to the executable, then the folder configured at build time. The
 * first test passes all three inputs to Resolve by hand, and the second runs the real lookup from
 * a different working directory.
 */
#include "engine/platform/AssetRoot.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::AssetRoot;

TEST(AssetRootTest, EnvironmentThenInstalledCopyThenTheBuildDefault) {
    TestSupport::TempDir dir("tossway-assetroot");
    const fs::path prefix = dir.path() / "usr";
    // Paths are compared by their text, so any ".." steps are collapsed here to match the
    // normalized form expected from Resolve.
    const fs::path installed = (prefix / "bin" / AssetRoot::InstallRelative()).lexically_normal();
    fs::create_directories(installed);
    fs::create_directories(prefix / "bin");
    const fs::path source = dir.path() / "src" / "assets";
    fs::create_directories(source);
    // Neither executable is created on disk; Resolve gets only their paths.
    const fs::path installedExe = prefix / "bin" / "tossway";
    const fs::path buildExe = dir.path() / "elsewhere" / "app" / "tossway";

    // A null env means unset, and "" counts the same. The variable is taken without looking at the
    // disk, so /no/such/folder comes back unchanged, whereas a missing build default yields an
    // empty path.
    struct Case {
        const char* what;
        const char* env;
        fs::path exe;
        fs::path buildDefault;
        fs::path expected;
    } cases[] = {
        {"the variable wins", "/opt/assets", installedExe, source, "/opt/assets"},
        {"even when it holds nothing", "/no/such/folder", buildExe, source, "/no/such/folder"},
        {"an empty variable is unset", "", installedExe, source, installed},
        {"an installed binary reads its installed copy", nullptr, installedExe, source, installed},
        {"a build-tree binary anywhere reads the configured tree", nullptr, buildExe, source, source},
        {"nothing there", nullptr, buildExe, dir.path() / "gone", fs::path()},
        {"no executable path", nullptr, fs::path(), source, source},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetRoot::Resolve(c.env, c.exe, c.buildDefault), c.expected) << c.what;
}

TEST(AssetRootTest, ThisBuildReadsTheConfiguredTreeWhateverTheWorkingDirectory) {
    // The variable would take precedence over the configured tree this test expects.
    if (std::getenv("TOSSWAY_ASSETS")) GTEST_SKIP() << "TOSSWAY_ASSETS is set";
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    const fs::path found = AssetRoot::File("config/Url.json");
    // The working directory belongs to the whole process, so it is restored before the assertions,
    // one of which can leave the test early.
    fs::current_path(before);
    ASSERT_FALSE(found.empty());
    // Compares file identity rather than spelling, so a different route to the same file passes.
    EXPECT_TRUE(fs::equivalent(found, fs::path(TOSSWAY_SOURCE_DIR) / "assets/config/Url.json"));
}

} // namespace

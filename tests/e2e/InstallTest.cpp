// The build installed somewhere else reads its installed assets, from any working directory, unless
// TOSSWAY_ASSETS names others.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/Harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The text is not escaped, so it must hold no single quote of its own.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A missing or empty dump gives a text that matches no expected name, so the comparison fails
// readably instead of the parser throwing.
std::string FirstCupName(const fs::path& dump) {
    const std::string text = E2E::ReadFile(dump);
    if (text.empty()) return "(no dump)";
    return json::parse(text)["boot"]["masters"]["firstCup"]["nameStr"];
}

// Marks an asset tree by its first cup's name, so a dump shows which tree the game read. A failed
// ASSERT leaves only this helper; the test goes on.
void Rename(const fs::path& master, const std::string& name) {
    std::string text = E2E::ReadFile(master);
    const std::string from = "マグカップφMugφ马克杯";
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    E2E::WriteFile(master, text.replace(at, from.size(), name));
}

TEST(InstallTest, AnInstalledGameReadsItsInstalledAssetsFromAnywhere) {
    const fs::path dir = E2E::TempDir("install");
    const fs::path prefix = dir / "prefix";
    const std::string install = Quoted(TOSSWAY_CMAKE) + " --install " + Quoted(TOSSWAY_BINARY_DIR) + " --prefix " +
                                Quoted(prefix.string()) + " > " + Quoted((dir / "install.log").string()) + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << E2E::ReadFile(dir / "install.log");
    const fs::path assets = prefix / "share/tossway/assets";
    ASSERT_TRUE(fs::is_regular_file(assets / "config/Url.json"));
    ASSERT_TRUE(fs::is_regular_file(prefix / "bin/tossway-server"));
    // Copied before either rename, because Rename must find the original name in both trees.
    fs::copy(assets, dir / "other", fs::copy_options::recursive);
    Rename(assets / "server/master.json", "InstalledMug");
    Rename(dir / "other/server/master.json", "OtherMug");

    auto run = [&](const std::string& env, const std::string& name) {
        const fs::path dump = dir / (name + ".json");
        // env drops an inherited TOSSWAY_ASSETS before it applies the assignment in 'env', so the
        // first run has none. Starting in / keeps a relative asset path from resolving by luck.
        const std::string cmd = "cd / && env -u TOSSWAY_ASSETS " + env + " " +
                                Quoted((prefix / "bin/tossway").string()) + " --headless --frames 200 --data-dir " +
                                Quoted((dir / name).string()) + " --dump-state " + Quoted(dump.string()) + " > " +
                                Quoted((dir / (name + ".log")).string()) + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << E2E::ReadFile(dir / (name + ".log"));
        return FirstCupName(dump);
    };
    EXPECT_EQ(run("", "installed"), "InstalledMug");
    EXPECT_EQ(run("TOSSWAY_ASSETS=" + Quoted((dir / "other").string()), "chosen"), "OtherMug");
    // Goes even when a check above failed; the logs, dumps and data dirs lie beside it in dir.
    fs::remove_all(prefix); // the binaries are large
}

} // namespace

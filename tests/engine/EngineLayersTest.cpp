// The product's folders stand on each other in one order, and the build stops on an include or a class declaration
// that climbs it (tools/layers). These read the real tree, and small trees written here that break each kind of
// rule once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/layers/LayerCheck.h"

namespace {

namespace fs = std::filesystem;

// The climbs found in the tree at root (removed afterwards) are exactly the cases' expected ones (nullptr: none).
template <typename Case, std::size_t N>
void ExpectClimbs(const fs::path& root, const Case (&cases)[N]) {
    std::vector<std::string> found;
    for (const Layers::Climb& c : Layers::FindClimbs(root)) found.push_back(c.Text());
    fs::remove_all(root);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.expected) expected.push_back(c.expected);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(LayersTest, NoIncludeOfTheProductClimbs) {
    for (const char* folder : {"engine", "net/records", "data", "net", "services", "state", "presentation", "play",
                               "progression", "boot", "content", "app", "server"})
        ASSERT_TRUE(fs::is_directory(fs::path(TOSSWAY_SOURCE_DIR) / folder)) << folder;
    for (const Layers::Climb& c : Layers::FindClimbs(TOSSWAY_SOURCE_DIR))
        ADD_FAILURE() << c.Text() << ": " << c.layer << "/ may include only " << Layers::AllowedText(c.layer);
}

TEST(LayersTest, EveryIncludeLetThroughForNowStillOccurs) {
    for (const Layers::Allowance& a : Layers::StalePending(TOSSWAY_SOURCE_DIR))
        ADD_FAILURE() << a.file << " no longer includes \"" << a.target
                      << "\": remove its entry from Layers::Pending (tools/layers/LayerCheck.cpp)";
}

TEST(LayersTest, ATreeWithClimbingIncludesHasEachNamedByFileAndLine) {
    struct Case {
        const char* file;
        const char* include;  // written on line 3
        const char* expected; // the climb reported, or nullptr when the include is allowed
    };
    const Case cases[] = {
        {"play/Cup.cpp", "progression/MissionManager.h", "play/Cup.cpp:3: play/ includes \"progression/MissionManager.h\""},
        {"play/Ball.cpp", "state/Wallet.h", nullptr},
        {"play/Ball.h", "presentation/Sound.h", nullptr},
        {"progression/Shop.cpp", "play/Ball.h", nullptr},
        {"presentation/Settings.cpp", "boot/SceneChange.h",
         "presentation/Settings.cpp:3: presentation/ includes \"boot/SceneChange.h\""},
        {"state/Wallet.h", "data/SaveData.h", "state/Wallet.h:3: state/ includes \"data/SaveData.h\""},
        {"boot/Main.cpp", "content/MainScene.h", "boot/Main.cpp:3: boot/ includes \"content/MainScene.h\""},
        {"engine/core/Object.cpp", "engine/ui/Text.h",
         "engine/core/Object.cpp:3: engine/core/ includes \"engine/ui/Text.h\""},
        {"engine/ui/Text.cpp", "engine/core/Object.h", nullptr},
        {"engine/ui/Button.cpp", "play/Ball.h", "engine/ui/Button.cpp:3: engine/ includes \"play/Ball.h\""},
        {"net/records/Record.h", "net/Url.h", "net/records/Record.h:3: net/records/ includes \"net/Url.h\""},
        {"server/Store.cpp", "net/records/Record.h", nullptr},
        {"server/Site.cpp", "engine/platform/AssetRoot.h", nullptr},
        {"server/Api.cpp", "engine/core/Object.h", "server/Api.cpp:3: server/ includes \"engine/core/Object.h\""},
        {"content/Scene.cpp", "tests/play/Builder.h", "content/Scene.cpp:3: content/ includes \"tests/play/Builder.h\""},
        {"app/Main.cpp", "server/Store.h", nullptr},
        {"data/Save.cpp", "nlohmann/json.hpp", nullptr}, // a library's header in quotes
        {"play/Stage.cpp", "Stage.h", nullptr},         // beside the file, judged where it lands
        {"play/Cup.h", "../boot/Main.h", "play/Cup.h:3: play/ includes \"../boot/Main.h\""},
    };
    const fs::path root = fs::temp_directory_path() / ("tossway-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const Case& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << "// a source\n#include <vector>\n  #  include \"" << c.include << "\"\n";
    }
    std::ofstream(root / "play/Stage.h") << "#pragma once\n";
    std::ofstream(root / "boot/Main.h") << "#pragma once\n";

    ExpectClimbs(root, cases);
}

// A game folder keeps no class of a folder above it by name: a forward declaration of one that only a higher folder
// defines is named like an include.
TEST(LayersTest, ATreeWhoseLowerFoldersDeclareHigherClassesHasEachNamed) {
    struct Case {
        const char* file;
        const char* declaration; // written on line 3
        const char* expected;    // the climb reported, or nullptr when the declaration is allowed
    };
    const Case cases[] = {
        {"play/Cup.h", "class MissionManager;",
         "play/Cup.h:3: play/ declares class MissionManager of progression/MissionManager.h"},
        {"play/Stage.cpp", "  struct Rect;", "play/Stage.cpp:3: play/ declares class Rect of progression/Layout.h"},
        {"state/Clock.h", "class BootManager;", "state/Clock.h:3: state/ declares class BootManager of boot/Boot.h"},
        {"play/Ball.h", "class Wallet;", nullptr}, // a lower folder's class
        {"content/Scene.cpp", "class MissionManager;", nullptr},
        {"play/Gauge.h", "class Button;", nullptr},         // engine/ui defines one too: another namespace's
        {"play/Window.h", "class QWidget;", nullptr},       // defined nowhere in the product: a library's
        {"play/Throw.h", "struct Rect rect;", nullptr},     // a variable of an elaborated type, no declaration
        {"engine/core/Part.h", "class Collider;", nullptr}, // the engine's hooks name physics types
    };
    const std::pair<const char*, const char*> definitions[] = {
        {"progression/MissionManager.h", "class MissionManager final : public Engine::Component {"},
        {"progression/Layout.h", "struct Rect { float x = 0; };"},
        {"boot/Boot.h", "class BootManager final // the brace below\n{"},
        {"state/Wallet.h", "class Wallet {"},
        {"content/Button.h", "class Button {"},
        {"engine/ui/Button.h", "class Button : public Component {"},
        {"engine/physics/Collider.h", "class Collider {"},
    };
    const fs::path root = fs::temp_directory_path() / ("tossway-declarations-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "#pragma once\n// a source\n" << text << "\n};\n";
    };
    for (const auto& [file, text] : definitions) write(file, text);
    for (const Case& c : cases) write(c.file, c.declaration);

    ExpectClimbs(root, cases);
}

} // namespace

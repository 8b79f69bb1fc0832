// The engine's folders stand on each other in one direction: base (log, asserts, frame time) under routine
// (coroutines, tasks, waits) under core (objects, scenes, the frame loop) under the rest. An include that points
// the other way brings back a loop; this reads the sources and names every such include by file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string folder;               // below the source root
    std::vector<std::string> allowed; // prefixes a quoted include of this folder may start with
};

const std::vector<Layer> kLayers = {
    {"engine", {"engine/"}}, // the engine knows nothing of the game
    {"engine/base", {"engine/base/"}},
    {"engine/routine", {"engine/base/", "engine/routine/"}},
    {"engine/core", {"engine/base/", "engine/routine/", "engine/core/"}},
};

// Every quoted include of the folder's sources (not below it) that starts with none of the allowed prefixes.
std::vector<std::string> ForbiddenIncludes(const Layer& layer) {
    std::vector<std::string> found;
    const fs::path root(TOSSWAY_SOURCE_DIR);
    const fs::path dir = root / layer.folder;
    const bool recurse = layer.folder == "engine";
    auto check = [&](const fs::path& file) {
        const std::string ext = file.extension().string();
        if (ext != ".h" && ext != ".cpp") return;
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const auto start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, 8, "#include") != 0) continue;
            const auto open = line.find('"', start);
            if (open == std::string::npos) continue; // <system> headers
            const std::string target = line.substr(open + 1, line.find('"', open + 1) - open - 1);
            bool ok = false;
            for (const auto& prefix : layer.allowed) ok = ok || target.rfind(prefix, 0) == 0;
            if (!ok)
                found.push_back(fs::relative(file, root).string() + ":" + std::to_string(n) + " includes \"" + target +
                                "\"");
        }
    };
    if (recurse) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) check(e.path());
    } else {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) check(e.path());
    }
    return found;
}

TEST(EngineLayersTest, EachFolderIncludesOnlyWhatItStandsOn) {
    for (const auto& layer : kLayers) {
        ASSERT_TRUE(fs::is_directory(fs::path(TOSSWAY_SOURCE_DIR) / layer.folder)) << layer.folder;
        std::string allowed;
        for (const auto& prefix : layer.allowed) allowed += " " + prefix;
        for (const auto& include : ForbiddenIncludes(layer))
            ADD_FAILURE() << include << ": " << layer.folder << "/ may include only" << allowed;
    }
}

} // namespace

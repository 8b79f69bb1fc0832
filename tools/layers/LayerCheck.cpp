#include "tools/layers/LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

namespace Layers {

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string folder;               // below the root; the most specific folder of a file is its layer
    std::vector<std::string> allowed; // prefixes a quoted include of the folder may start with
};

std::vector<std::string> Plus(std::vector<std::string> below, std::initializer_list<const char*> more) {
    below.insert(below.end(), more.begin(), more.end());
    return below;
}

const std::vector<Layer>& Table() {
    static const std::vector<Layer> table = [] {
        const std::vector<std::string> services = {"engine/", "net/", "data/", "services/"};
        const std::vector<std::string> state = Plus(services, {"state/"});
        const std::vector<std::string> presentation = Plus(state, {"presentation/"});
        const std::vector<std::string> play = Plus(presentation, {"play/"});
        const std::vector<std::string> progression = Plus(play, {"progression/"});
        const std::vector<std::string> boot = Plus(progression, {"boot/"});
        const std::vector<std::string> content = Plus(boot, {"content/"});
        return std::vector<Layer>{
            // The engine knows nothing of the game; inside it base < routine < core < the rest.
            {"engine", {"engine/"}},
            {"engine/base", {"engine/base/"}},
            {"engine/routine", {"engine/base/", "engine/routine/"}},
            {"engine/core", {"engine/base/", "engine/routine/", "engine/core/"}},
            // The wire records know nothing of the client or the server, so both can use them.
            {"net/records", {"net/records/"}},
            {"net", {"engine/", "net/"}},
            {"data", {"engine/", "net/records/", "data/"}},
            {"services", services},
            {"state", {"engine/", "state/"}},
            {"presentation", presentation},
            {"play", play},
            {"progression", progression},
            {"boot", boot},
            {"content", content},
            {"app", Plus(content, {"app/", "server/"})},
            // The server shares the wire records and the asset root with the client and nothing else.
            {"server", {"server/", "net/records/", "engine/platform/AssetRoot.h"}},
        };
    }();
    return table;
}

// Top folders whose includes are judged; anything else in quotes is a library's own header.
const std::vector<std::string> kProductTops = {"engine",  "net",         "data", "services", "state",
                                               "presentation", "play", "progression", "boot",     "content",
                                               "app",     "server",      "tests", "bench",   "fuzz",  "tools"};

bool IsPending(const std::string& file, const std::string& target) {
    return std::any_of(Pending().begin(), Pending().end(),
                       [&](const Allowance& a) { return a.file == file && a.target == target; });
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

const Layer* LayerOf(const std::string& file) {
    const Layer* best = nullptr;
    for (const Layer& layer : Table())
        if (StartsWith(file, layer.folder + "/") && (!best || layer.folder.size() > best->folder.size())) best = &layer;
    return best;
}

bool IsProductPath(const std::string& target) {
    const std::string top = target.substr(0, target.find('/'));
    return target.find('/') != std::string::npos &&
           std::find(kProductTops.begin(), kProductTops.end(), top) != kProductTops.end();
}

// The quoted target of an #include line, or empty.
std::string IncludeTarget(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    const std::size_t open = line.find_first_not_of(" \t", at + 7);
    if (open == std::string::npos || line[open] != '"') return {};
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

void CheckFile(const fs::path& root, const fs::path& path, const Layer& layer, std::vector<Climb>& out,
               std::vector<Allowance>* used) {
    const std::string file = fs::relative(path, root).generic_string();
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string target = IncludeTarget(line);
        if (target.empty()) continue;
        std::string resolved = target;
        if (!IsProductPath(target)) {
            // A name relative to the including file's folder is judged where it lands; any other is a library's.
            const fs::path beside = path.parent_path() / target;
            if (!fs::exists(beside)) continue;
            resolved = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(root)).generic_string();
        }
        const bool ok = std::any_of(layer.allowed.begin(), layer.allowed.end(),
                                    [&](const std::string& prefix) { return StartsWith(resolved, prefix); });
        if (ok) continue;
        if (IsPending(file, target)) {
            if (used) used->push_back({file, target});
            continue;
        }
        out.push_back({file, n, target, layer.folder, {}});
    }
}

// The name of a class or struct that the line declares ("class X;") or begins to define ("class X : Y {",
// "struct X {", "class X final" with its brace below), or empty. Templates and enums are not read.
struct ClassLine {
    std::string name;
    bool declaration = false;
};

ClassLine ReadClassLine(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos) return {};
    std::size_t keyword = 0;
    if (line.compare(at, 6, "class ") == 0)
        keyword = 6;
    else if (line.compare(at, 7, "struct ") == 0)
        keyword = 7;
    else
        return {};
    const std::size_t begin = line.find_first_not_of(" \t", at + keyword);
    if (begin == std::string::npos) return {};
    std::size_t end = begin;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
    if (end == begin) return {};
    std::string rest = line.substr(end);
    rest.erase(0, rest.find_first_not_of(" \t"));
    if (rest.rfind("final", 0) == 0) {
        rest.erase(0, 5);
        rest.erase(0, rest.find_first_not_of(" \t"));
    }
    ClassLine out{line.substr(begin, end - begin), false};
    if (rest.rfind(";", 0) == 0) {
        out.declaration = true;
        return out;
    }
    const bool definition = rest.empty() || rest[0] == ':' || rest[0] == '{' || rest.rfind("//", 0) == 0;
    if (!definition) return {}; // an elaborated type of a variable or a parameter
    return out;
}

bool Allows(const Layer& layer, const std::string& file) {
    return std::any_of(layer.allowed.begin(), layer.allowed.end(),
                       [&](const std::string& prefix) { return StartsWith(file, prefix); });
}

// The engine is left out: its core names the physics types of the component's hooks by declaration alone.
bool ChecksDeclarations(const Layer& layer) { return !StartsWith(layer.folder, "engine"); }

using Definitions = std::map<std::string, std::vector<std::string>>; // class name -> headers defining it

void CheckDeclarations(const fs::path& root, const fs::path& path, const Layer& layer, const Definitions& defined,
                       std::vector<Climb>& out) {
    const std::string file = fs::relative(path, root).generic_string();
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const ClassLine c = ReadClassLine(line);
        if (!c.declaration) continue;
        const auto it = defined.find(c.name);
        if (it == defined.end()) continue; // a library's class, or one defined nowhere in the product
        const std::vector<std::string>& headers = it->second;
        if (std::any_of(headers.begin(), headers.end(), [&](const std::string& h) { return Allows(layer, h); }))
            continue;
        out.push_back({file, n, c.name, layer.folder, headers.front()});
    }
}

} // namespace

std::string Climb::Text() const {
    const std::string where = file + ":" + std::to_string(line) + ": " + layer + "/ ";
    if (!definedIn.empty()) return where + "declares class " + target + " of " + definedIn;
    return where + "includes \"" + target + "\"";
}

std::string AllowedText(const std::string& layer) {
    std::string text;
    for (const Layer& l : Table())
        if (l.folder == layer)
            for (const std::string& prefix : l.allowed) text += (text.empty() ? "" : " ") + prefix;
    return text;
}

const std::vector<Allowance>& Pending() {
    // Includes that climb and are being moved away, each with the file that may still hold it: none left.
    static const std::vector<Allowance> pending = {};
    return pending;
}

namespace {

std::vector<Climb> Scan(const fs::path& root, std::vector<Allowance>* used) {
    std::vector<Climb> found;
    std::vector<fs::path> files;
    for (const Layer& layer : Table()) {
        if (layer.folder.find('/') != std::string::npos) continue; // reached from its top folder
        const fs::path dir = root / layer.folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    Definitions defined;
    for (const fs::path& path : files) {
        if (path.extension() != ".h") continue;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line))
            if (const ClassLine c = ReadClassLine(line); !c.name.empty() && !c.declaration)
                defined[c.name].push_back(fs::relative(path, root).generic_string());
    }
    for (const fs::path& path : files) {
        const Layer* layer = LayerOf(fs::relative(path, root).generic_string());
        if (!layer) continue;
        CheckFile(root, path, *layer, found, used);
        if (ChecksDeclarations(*layer)) CheckDeclarations(root, path, *layer, defined, found);
    }
    return found;
}

} // namespace

std::vector<Climb> FindClimbs(const fs::path& root) { return Scan(root, nullptr); }

std::vector<Allowance> StalePending(const fs::path& root) {
    std::vector<Allowance> used;
    Scan(root, &used);
    std::vector<Allowance> stale;
    for (const Allowance& a : Pending())
        if (std::none_of(used.begin(), used.end(),
                         [&](const Allowance& u) { return u.file == a.file && u.target == a.target; }))
            stale.push_back(a);
    return stale;
}

} // namespace Layers

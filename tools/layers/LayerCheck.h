#pragma once
// The product's folders stand on each other in one order (docs/LAYERS.md): engine, then net/records, data, net
// and services, then the state owner, presentation, play, progression, boot, content and app; the server beside
// them on net/records alone. A quoted include that reaches a folder its own folder does not stand on "climbs";
// so does a forward declaration, in a game folder, of a class that only a folder above it defines (a lower layer
// keeping a higher one's object by name). This reads the sources below a root and names each by file and line.
#include <filesystem>
#include <string>
#include <vector>

namespace Layers {

struct Climb {
    std::string file; // below the root, with '/'
    int line = 0;
    std::string target; // the include as written, or the declared class's name
    std::string layer;  // the folder whose rule it breaks
    std::string definedIn; // a declaration's: the header that defines the class; empty for an include
    // "play/Cup.cpp:26: play/ includes "progression/MissionManager.h"", or
    // "play/Cup.h:30: play/ declares class MissionManager of progression/MissionManager.h"
    std::string Text() const;
};

// Every climbing include and declaration of the product folders below root (folders that are missing are
// skipped), except the includes let through while their move is under way (Pending). A declared name that some
// header the folder may include defines too (another namespace's class of that name) is not a climb.
std::vector<Climb> FindClimbs(const std::filesystem::path& root);

// The includes let through for now: file and target. One that no longer occurs is stale (the layers test fails
// on it, so the entry goes with the last such include).
struct Allowance {
    std::string file;
    std::string target;
};
const std::vector<Allowance>& Pending();
// The entries of Pending that match no include below root.
std::vector<Allowance> StalePending(const std::filesystem::path& root);

// What a folder's sources may include, for the messages: "engine/ net/records/ ...".
std::string AllowedText(const std::string& layer);

} // namespace Layers

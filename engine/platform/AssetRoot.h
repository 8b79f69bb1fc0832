#pragma once
// The one folder every asset is read from (config/, server/, localization/ ...), for the game, the embedded
// server and the standalone server alike. In this order:
//   1. $TOSSWAY_ASSETS, when set and not empty (taken as it is, even when it holds nothing: a wrong setting
//      then shows as a missing asset instead of silently reading other files);
//   2. the installed copy beside the executable: <bin>/../share/tossway/assets, as `cmake --install` lays it out;
//   3. the build's own default, fixed when the build was configured (TOSSWAY_ASSET_DIR; the source tree's
//      assets/ unless set otherwise).
// No folder is searched upwards from the executable or the working directory, so a binary built or installed
// anywhere reads exactly one tree. Depends on nothing but the standard library (the server links it too).
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class AssetRoot {
public:
    static std::filesystem::path Directory();                     // empty when none of the three exists
    static std::filesystem::path File(std::string_view relative); // Directory() / relative ("config/Url.json")

    // The rule itself, on given facts (tests): env may be null; exe is the executable's path.
    static std::filesystem::path Resolve(const char* env, const std::filesystem::path& exe,
                                         const std::filesystem::path& buildDefault);
    static std::filesystem::path BuildDefault();    // the configured default
    static std::filesystem::path InstallRelative(); // the installed copy, relative to the executable's folder
};

} // namespace Engine

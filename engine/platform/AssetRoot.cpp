/*
 * Directory() gathers the facts of the running process and hands them to Resolve(), which makes
 * the choice; File() joins a path to the result. Nothing is cached, so each call looks at the
 * environment and the disk again.
 */
#include "engine/platform/AssetRoot.h"

#include <cstdlib>
#include <system_error>

namespace Engine {

std::filesystem::path AssetRoot::Resolve(const char* env, const std::filesystem::path& exe,
                                         const std::filesystem::path& buildDefault) {
    if (env && *env) return env;
    std::error_code ec;
    if (!exe.empty()) {
        const std::filesystem::path installed = exe.parent_path() / InstallRelative();
        // The error_code overload makes a folder that cannot be checked count as absent instead of
        // throwing.
        if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
    }
    if (!buildDefault.empty() && std::filesystem::is_directory(buildDefault, ec)) return buildDefault;
    return {};
}

std::filesystem::path AssetRoot::BuildDefault() { return TOSSWAY_BUILD_ASSET_DIR; }
std::filesystem::path AssetRoot::InstallRelative() { return TOSSWAY_INSTALL_ASSET_DIR; }

std::filesystem::path AssetRoot::Directory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link becomes an empty path, on which Resolve() skips the installed copy.
    return Resolve(std::getenv("TOSSWAY_ASSETS"), ec ? std::filesystem::path() : exe, BuildDefault());
}

std::filesystem::path AssetRoot::File(std::string_view relative) {
    const std::filesystem::path root = Directory();
    // Joining to an empty root would give a path looked up in the working directory.
    return root.empty() ? std::filesystem::path() : root / relative;
}

} // namespace Engine

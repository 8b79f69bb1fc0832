#pragma once
// The target platforms; a member's name is the platform segment of every server URL.
#include <cstdint>
#include <string_view>

namespace Lumo4 {

enum class Platform : std::int32_t {
    Editor = -2,
    None = -1,
    Android = 0,
    iOS = 1,
    Amazon = 2,
    Windows = 3,
};

constexpr std::string_view PlatformName(Platform platform) {
    switch (platform) {
    case Platform::Editor:
        return "Editor";
    case Platform::None:
        return "None";
    case Platform::Android:
        return "Android";
    case Platform::iOS:
        return "iOS";
    case Platform::Amazon:
        return "Amazon";
    case Platform::Windows:
        return "Windows";
    }
    return "None";
}

// Every build of this game talks to the server as the Android client, whatever it runs on.
inline constexpr Platform RunningPlatform = Platform::Android;

} // namespace Lumo4

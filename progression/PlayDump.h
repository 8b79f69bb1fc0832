#pragma once
// The play field's sections of the headless dump: "counters" (always), "userData", "cups" (only while a
// StageManager exists) and "activeDialogs" (always: the names of the open objects named "<X>Dialog" in every
// loaded scene, so also the Load scene's failure dialog) and "play" (always: throws, cup-ins per cup, purchases,
// claims and adverts watched in this process).
#include <optional>

#include <nlohmann/json.hpp>

class PlayDump {
public:
    static void Register();
    static nlohmann::ordered_json Counters();
    static nlohmann::ordered_json UserDataSection();
    static std::optional<nlohmann::ordered_json> Cups();
    static std::optional<nlohmann::ordered_json> Decorations(); // placed decorations and the idle cap
    static nlohmann::ordered_json ActiveDialogs();
    static nlohmann::ordered_json Play(); // what the player did in this process (PlayTally) and adverts watched
};

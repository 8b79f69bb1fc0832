#pragma once
// The timed offers' section of the headless dump ("offers", while a GameController exists): the boost seconds
// left, the cups drawing balls in, the last free uses and point-get video, and the idle offer as it stands.
#include <optional>

#include <nlohmann/json.hpp>

class OfferDump {
public:
    static std::optional<nlohmann::ordered_json> Section();
};

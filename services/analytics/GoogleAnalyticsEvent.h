#pragma once
// A scene component that reports an event each time its object becomes active (while _onEnable is set), and
// whenever OnClick is called (bind it to a button).
#include <string>

#include "engine/core/Component.h"

namespace Lumo {

class GoogleAnalyticsEvent final : public Engine::Component {
public:
    std::string _eventName = "Click";
    std::string _description;
    bool _onEnable = false;

    void OnEnable() override;
    void OnClick();
};

} // namespace Lumo

#pragma once
// A scene component that reports a screen view each time its object becomes active (while onEnable is set).
#include <string>

#include "engine/core/Component.h"

namespace Lumo {

class GoogleAnalyticsScreen final : public Engine::Component {
public:
    std::string title = "Title";
    bool onEnable = true;

    void OnEnable() override;
};

} // namespace Lumo

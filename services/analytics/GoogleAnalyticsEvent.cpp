/*
 * Sends the configured event from OnClick, which OnEnable reuses when _onEnable is set.
 */
#include "services/analytics/GoogleAnalyticsEvent.h"

#include "services/analytics/GoogleAnalytics.h"

namespace Lumo {

void GoogleAnalyticsEvent::OnEnable() {
    if (_onEnable) OnClick();
}

void GoogleAnalyticsEvent::OnClick() { GoogleAnalytics::LogEvent(_eventName, _description); }

} // namespace Lumo

/*
 * Sends title as a screen view on enabling, if onEnable allows it.
 */
#include "services/analytics/GoogleAnalyticsScreen.h"

#include "services/analytics/GoogleAnalytics.h"

namespace Lumo {

void GoogleAnalyticsScreen::OnEnable() {
    if (onEnable) GoogleAnalytics::LogScreen(title);
}

} // namespace Lumo

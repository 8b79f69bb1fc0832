/*
 * Forwards a tab tap to the manager, if one is set.
 */
#include "progression/StageSelectTabButton.h"

#include "progression/StageSelectManager.h"

void StageSelectTabButton::TabTap() {
    if (stageSelectManager) stageSelectManager->SelectTab(tabId);
}

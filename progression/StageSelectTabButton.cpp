/*
 * Hands a tap on a page tab to the stage-select manager as its tabId.
 */
#include "progression/StageSelectTabButton.h"

#include "engine/core/RequiredFields.h"
#include "progression/StageSelectManager.h"

void StageSelectTabButton::Start() { ENGINE_REQUIRE_FIELDS(stageSelectManager); }

void StageSelectTabButton::TabTap() { stageSelectManager->SelectTab(tabId); }

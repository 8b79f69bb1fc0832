#pragma once
// The mission dialog ("Canvas/Dialogs/MissionDialog"): the active mission's name, description, progress bar and
// count, its reward, the clear mark and the reward button; the footer's mission button opens it, and a claimed
// reward flies to the header's memory points.
#include "content/GameSceneParts.h"

namespace Content {

void BuildMissionScreen(GameSceneParts& s);

} // namespace Content

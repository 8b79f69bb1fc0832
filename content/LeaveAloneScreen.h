#pragma once
// The idle-earnings dialog ("Canvas/Dialogs/LeaveAloneDialog"): the points earned while away, the minutes
// counted against the cap in minutes with a gauge, and the claim button; a help page says how the cap is made
// (the base, the owned stage objects and decorations, the minutes each adds).
#include "content/GameSceneParts.h"

namespace Content {

void BuildLeaveAloneScreen(GameSceneParts& s);

} // namespace Content

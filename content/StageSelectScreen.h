#pragma once
// The stage select ("Canvas/Dialogs/StageSelectDialog"): two map pages of room buttons with their tabs and page
// marker, the move button and its confirmation ("Canvas/Dialogs/RoomMoveDialog"), and the full-screen fade
// ("Canvas/FadeInOutImage") a move plays; and the best-rate list ("Canvas/Dialogs/BestRateDialog"), opened
// from the header's best rate and from the stage select.
#include "content/GameSceneParts.h"

namespace Content {

void BuildStageSelectScreen(GameSceneParts& s);
void BuildBestRateScreen(GameSceneParts& s);
// The offer that follows a bought room ("Canvas/Dialogs/NewRoomDialog"): a new room earns nothing until its
// first cup-in, so the player is asked to go there now (GoButton: the shop closes and the move plays) or later.
// After BuildStageSelectScreen and the shop, whose purchase it follows.
void BuildNewRoomDialog(GameSceneParts& s);

} // namespace Content

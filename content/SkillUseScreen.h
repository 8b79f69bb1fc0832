#pragma once
// The two skill-use dialogs ("Canvas/Dialogs/PointBoostDialog" and ".../AirFlowDialog"), one layout: what the
// skill does, its level and seconds, the free-use button once every 600 s, otherwise the count-down to the
// next free use with the video button and either the use-ticket button (with the tickets held) or the
// go-to-shop button.
#include "content/GameSceneParts.h"

namespace Content {

// After the diamond shop is built (the go-to-shop buttons, the point-get video's too, open it).
void BuildSkillUseScreens(GameSceneParts& s);

} // namespace Content

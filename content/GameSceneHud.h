#pragma once
// The Game scene's interface around the play field: the canvas, the header (points), the footer (the shops'
// buttons), the side and right panels (skills, throw positions, the view mode and its controls) and the gauge
// that follows each cup. The dialogs come after these, so an open dialog covers them all.
#include "content/GameSceneParts.h"

namespace Content {

void BuildCanvas(GameSceneParts& s);     // "Canvas"
void BuildHeader(GameSceneParts& s);     // "Canvas/Header": GamePointText, MemoryPointText, BestRate...
void BuildFooter(GameSceneParts& s);     // "Canvas/Footer/<X>Button"
void BuildSidePanels(GameSceneParts& s); // "Canvas/Side", "Canvas/Right", "Canvas/CameraSetButtonParent"
void BuildCupGauges(GameSceneParts& s);  // "Canvas/CupGauges/CupGauge<n>", one per cup of the stage manager

} // namespace Content

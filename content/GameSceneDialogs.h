#pragma once
// The Game scene's dialogs under "Canvas/Dialogs" (each starts hidden and is named "<X>Dialog"), the managers
// that live on them, the buttons that open them, and the debug panel above everything.
#include "content/GameSceneParts.h"

namespace Content {

void BuildDialogs(GameSceneParts& s);          // "Canvas/Dialogs" and the dialogs of the shops, skills, offers
void BuildPointVideoDialog(GameSceneParts& s); // "Canvas/Dialogs/PointGetVideoDialog" and the cups' markers
void WireDialogButtons(GameSceneParts& s);     // the footer's and side's buttons open their dialogs
void BuildDebugPanel(GameSceneParts& s);       // "Canvas/DebugParent" (shown on debug accounts only)
void AttachDialogManagers(GameSceneParts& s);  // the managers on the dialogs, wired to the controller
// "Canvas/CommunicationFailureDialog": Retry or close for a failed call the player started; over everything.
void BuildCommunicationFailure(GameSceneParts& s);

} // namespace Content

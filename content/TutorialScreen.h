#pragma once
// The tutorial: the one-time page ("Canvas/Dialogs/TutorialDialog") and the help dialog that browses every
// page ("Canvas/Dialogs/HelpDialog", opened by "Canvas/Right/HelpButton"). Each page has a picture drawn from
// the interface's own shapes, one per page, under the dialog's "Picture".
#include "content/GameSceneParts.h"

namespace Content {

void BuildTutorialScreen(GameSceneParts& s);

} // namespace Content

#pragma once
// The prompts over the Game scene: the store review ("Canvas/Dialogs/RateDialog": RateButton, LaterButton,
// NoButton), the update ("Canvas/Dialogs/MarketInductionDialog": YesButton, CloseButton, which a forced update
// hides), the ticket help ("Canvas/Dialogs/TicketHelpDialog") and the notice after a damaged device store
// ("Canvas/Dialogs/StoreRecoveryDialog", opened at scene start when there is something to tell). A ticket screen
// opens the help with
//   GameObject::FindIncludingInactive("Canvas/Dialogs/TicketHelpDialog")->GetComponent<ContentHelpDialog>()
//       ->HelpActive(0);   // 0 time tickets, 1 video-skip tickets
#include "content/GameSceneParts.h"

namespace Content {

void BuildPromptDialogs(GameSceneParts& s);

} // namespace Content

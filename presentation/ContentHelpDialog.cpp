/*
 * Registers the dialog's title and description labels under the translation keys of the chosen
 * ticket kind, then opens the frame; nothing happens when the required-field check fails.
 */
#include "presentation/ContentHelpDialog.h"

#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"

void ContentHelpDialog::HelpActive(int helpNumber) {
    if (!ENGINE_REQUIRE_FIELDS(myDialog, titleText, desText)) return;
    // Registered rather than set, so the open dialog follows a language switch.
    if (helpNumber == 0) {
        Localization::SetLocalizationText(timeTicketTitleNum, titleText.Get());
        Localization::SetLocalizationText(timeTicketDesNum, desText.Get());
    } else if (helpNumber == 1) {
        Localization::SetLocalizationText(videoSkipTicketTitleNum, titleText.Get());
        Localization::SetLocalizationText(videoSkipTicketDesNum, desText.Get());
    }
    // Opened last, so the labels are filled before the dialog appears.
    myDialog->Open();
}

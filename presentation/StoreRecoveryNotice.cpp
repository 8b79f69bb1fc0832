/*
 * Composes the recovery message from the store's salvage result and the account file's two start
 * flags, and opens it in a dialog the first time a scene start finds something to tell.
 */
#include "presentation/StoreRecoveryNotice.h"

#include <string>

#include "data/AccountIdFile.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/RequiredFields.h"
#include "engine/core/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"

// A damaged store and a restored account each trigger the message. With only the account restored,
// the texts are the unreadable and lost ones, because the kept and nothing-lost variants both
// require salvage.damaged.
std::string StoreRecoveryNotice::Message() {
    const Engine::KeyValueStore::Salvage& salvage = Engine::KeyValueStore::Instance().LastSalvage();
    const bool restored = AccountIdFile::RestoredAtStart;
    if (!salvage.damaged && !restored) return {};
    std::string text = salvage.damaged && salvage.keptKeys > 0
                           ? Engine::Format::String(Localization::GetText("store.recovery.kept"),
                                                    std::to_string(salvage.keptKeys))
                           : Localization::GetText("store.recovery.unreadable");
    text += "\n\n";
    text += Localization::GetText(salvage.damaged && salvage.complete ? "store.recovery.nothinglost"
                                                                      : "store.recovery.lost");
    if (AccountIdFile::FoundAtStart) {
        text += "\n\n";
        text += Localization::GetText("store.recovery.account");
    }
    return text;
}

void StoreRecoveryNotice::Start() {
    if (!ENGINE_REQUIRE_FIELDS(dialog, messageText)) return;
    if (Shown) return;
    const std::string text = Message();
    if (text.empty()) return;
    // Set only once there is text to show, so a start with missing fields or nothing to tell does
    // not use up the notice.
    Shown = true;
    messageText->text = text;
    dialog->GetTransform().SetAsLastSibling(); // over the first tutorial page, which a lost store shows again
    dialog->Open();
}

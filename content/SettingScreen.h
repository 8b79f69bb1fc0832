#pragma once
// The settings screen ("Canvas/Dialogs/SettingDialog", opened by "Canvas/Header/SettingButton") and
// the support form it leads to ("Canvas/Dialogs/ContactDialog"). Frame children, for scripts:
//   BgmButton, SeButton, LanguageButton, ContactButton, OpinionButton, PrivacyPolicyButton, VersionText,
//   PlayerNumberText, CloseButton; the form: TopicButton, TopicList/Topic<n>, MessageInput, AccountInput/Field,
//   SendButton, CloseButton.
#include "content/GameSceneParts.h"

namespace Content {

void BuildSettingScreen(GameSceneParts& s);

} // namespace Content

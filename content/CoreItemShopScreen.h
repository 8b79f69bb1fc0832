#pragma once
// The memory-point shop screen in "Canvas/Dialogs/ShopDialog": the tab bar over three pages (balls, cup
// level-up, stage objects with the next cup), the two skill level-up rows, the confirmation dialog
// "Canvas/Dialogs/MemoryPointBuyCheckDialog", and the footer's Shop and Level buttons that open it. Scene objects carry
// the names of the fields that reference them (QuickLevelUpButton, LevelUpNode1, CupReleaseButton...).
#include "content/GameSceneParts.h"

namespace Content {

// Runs after AttachDialogManagers (it needs the skill managers and the leave-alone manager).
void BuildCoreItemShopScreen(GameSceneParts& s);

} // namespace Content

#pragma once
// The diamond shop's screen inside its dialog: the diamond total, the tab bar of the two pages, the diamond
// page (free diamonds, time tickets, video-skip tickets) and the interior page (decorations), the confirmation
// and the result dialogs. Wires DiamondItemShopManager and its parts; the controller initialises them.
namespace Content {

struct GameSceneParts;

// After the dialogs, the dialog managers and the adverts: reads diamondDialog, dialogs, failureDialog, the
// controller (its diamond tab bar, idle-earnings manager and rewarded videos) and diamondShop.
void BuildDiamondShopScreen(GameSceneParts& s);

} // namespace Content

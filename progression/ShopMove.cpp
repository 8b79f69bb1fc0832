#include "progression/ShopMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "progression/CoreItemShopManager.h"

void ShopMove::Start() { ENGINE_REQUIRE_FIELDS(shopDialog, coreItemShopManager); }

void ShopMove::OnClick() {
    // The page first: only the page that is shown becomes active (the ball page opens its tutorial page then).
    if (moveNum > 0) coreItemShopManager->TabChange(moveNum);
    shopDialog->SetActive(true);
}

#include "progression/ShopMove.h"

#include "engine/core/GameObject.h"
#include "progression/CoreItemShopManager.h"

void ShopMove::OnClick() {
    // The page first: only the page that is shown becomes active (the ball page opens its tutorial page then).
    if (moveNum > 0 && coreItemShopManager) coreItemShopManager->TabChange(moveNum);
    if (shopDialog) shopDialog->SetActive(true);
}

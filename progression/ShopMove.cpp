#include "progression/ShopMove.h"

#include "engine/core/GameObject.h"
#include "progression/CoreItemShopManager.h"

void ShopMove::OnClick() {
    if (shopDialog) shopDialog->SetActive(true);
    if (moveNum > 0 && coreItemShopManager) coreItemShopManager->TabChange(moveNum);
}

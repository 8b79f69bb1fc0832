/*
 * Puts the loading flow's process-wide values back to their built-in state, those held here as
 * well as those that already live in their managers.
 */
#include "boot/LoadTargets.h"

#include "progression/AirFlowManager.h"
#include "progression/DiamondShopManager.h"
#include "progression/PointBoostManger.h"

void LoadTargets::ResetToBuiltIn() {
    PointBoostManger::ResetToBuiltIn();
    AirFlowManager::ResetToBuiltIn();
    DiamondShopManager::AdDiamondLastUseTime = Engine::DateTime{};
    DiamondShopManager::AdDiamondGetValue = DiamondShopManager::AdDiamondIntervalTime = 0;
    // These literals repeat the initialisers in the header, so a changed default has to be entered
    // in both places.
    ServerAppShow = ServerAppForce = 0;
    ServerAppMessage = "更新があります";
    ServerAppMessageEN = "There is update data on Google Play.";
    ServerAppVer = "1.0.0";
    ReviewAppStartCount = 150;
    ReviewLaterLoopCount = 400;
    ReviewAppRate = 0;
    TitleStringJP = "レビューのお願い";
    TitleStringUS = "Review";
    MessageStringJP =
        "少しでもよいアプリになるように\n日々改善をおこなっております。\n★５レビューで応援して頂けると\n開発者一同、大変励みになります";
    MessageStringUS = "Are you playing to enjoy?\nPlease give an evaluation if it is good.";
    RateButtonStringJP = "評価";
    RateButtonStringUS = "Rate";
}

#pragma once
// Values the loading flow fetches whose owning classes (the two skill managers, the update and review
// prompts) do not hold them yet. Each group moves to its owner when that class is built; until then
// readers take them from here. Main thread only.
#include <string>

#include "engine/core/DateTime.h"

struct LoadTargets {
    // Update prompt (MarketInduction), with its built-in values.
    static inline int ServerAppShow = 0;
    static inline int ServerAppForce = 0;
    static inline std::string ServerAppMessage = "更新があります";
    static inline std::string ServerAppMessageEN = "There is update data on Google Play.";
    static inline std::string ServerAppVer = "1.0.0";
    // Review prompt (RateDialog), with its built-in values.
    static inline int ReviewAppStartCount = 150;
    static inline int ReviewLaterLoopCount = 400;
    static inline int ReviewAppRate = 0;
    static inline std::string TitleStringJP = "レビューのお願い";
    static inline std::string TitleStringUS = "Review";
    static inline std::string MessageStringJP =
        "少しでもよいアプリになるように\n日々改善をおこなっております。\n★５レビューで応援して頂けると\n開発者一同、大変励みになります";
    static inline std::string MessageStringUS = "Are you playing to enjoy?\nPlease give an evaluation if it is good.";
    static inline std::string RateButtonStringJP = "評価";
    static inline std::string RateButtonStringUS = "Rate";

    static void ResetToBuiltIn(); // tests; also the diamond shop's values the loading flow sets
};

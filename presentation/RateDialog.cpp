/*
 * Counts throws towards the review prompt and handles the player's answer. The progress lives in
 * SaveData as a count, a "later" flag and a "finished" flag: CountUp reads all three, and the Rate
 * methods change them, flush, and hide the prompt. The texts take a separate path, from the static
 * parameters through Initialize and ChangeText to the labels.
 */
#include "presentation/RateDialog.h"

#include "data/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"

// Restores the static parameters only; the player's saved count and flags are untouched.
void RateDialog::ResetToBuiltIn() {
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
    TitleString.clear();
    MessageString.clear();
    RateButtonString.clear();
}

// Adds one to the saved count and compares it with the limit for the current stage. With the
// built-in 150, a stored 149 becomes 150 and answers true. The test is "at least", so later calls
// also answer true until a button changes the saved state.
bool RateDialog::CountUp() {
    if (SaveData::AppRateFlg() == 1) return false;
    const int count = SaveData::AppRateCount() + 1;
    SaveData::SetAppRateCount(count);
    if (SaveData::AppRateLaterFlg() == 0) return count >= ReviewAppStartCount;
    if (SaveData::AppRateLaterFlg() == 1) return count >= ReviewLaterLoopCount;
    return false;
}

void RateDialog::Initialize() {
    if (!ENGINE_REQUIRE_FIELDS(titleText, messageText, rateButtonText)) return;
    // The joined strings are not what the labels show; ChangeText only tests them for being empty.
    // The separator makes them non-empty even when both parts are empty, so they mark that
    // Initialize has run.
    TitleString = TitleStringJP + "φ" + TitleStringUS;
    MessageString = MessageStringJP + "φ" + MessageStringUS;
    RateButtonString = RateButtonStringJP + "φ" + RateButtonStringUS;
    ChangeText();
}

void RateDialog::ChangeText() {
    // Registered, so a later language switch redraws them too. Texts the server left at their built-in values
    // are the table's, in every language.
    if (!TitleString.empty())
        Localization::SetServerText("rate.title", TitleStringJP, TitleStringUS,
                                    titleText.Get());
    if (!MessageString.empty())
        Localization::SetServerText("rate.message", MessageStringJP, MessageStringUS,
                                    messageText.Get());
    if (!RateButtonString.empty())
        Localization::SetServerText("rate.button", RateButtonStringJP, RateButtonStringUS,
                                    rateButtonText.Get());
}

void RateDialog::Hide() {
    if (DialogOpenClose* d = dialog.Get())
        d->Close();
    else
        GetGameObject()->SetActive(false);
}

void RateDialog::RatePositive() {
    // The answer is saved and flushed before the store page opens, so it is already stored when
    // the player leaves the game.
    SaveData::SetAppRateFlg(1);
    SaveData::Flush();
    Hide();
    AppLinks::Open(AppLinks::Get().storePage);
}

void RateDialog::RateNegative() {
    SaveData::SetAppRateFlg(1);
    SaveData::Flush();
    Hide();
}

void RateDialog::RateNeutral() {
    // The count must return to 0 along with the flag: a count kept at 150 would need only 250 more
    // throws to reach the later limit of 400.
    SaveData::SetAppRateCount(0);
    SaveData::SetAppRateLaterFlg(1);
    SaveData::Flush();
    Hide();
}

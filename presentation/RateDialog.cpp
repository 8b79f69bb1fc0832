#include "presentation/RateDialog.h"

#include "boot/LoadTargets.h"
#include "data/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RequiredFields.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/DialogOpenClose.h"
#include "presentation/Localization.h"

bool RateDialog::CountUp() {
    if (SaveData::AppRateFlg() == 1) return false;
    const int count = SaveData::AppRateCount() + 1;
    SaveData::SetAppRateCount(count);
    if (SaveData::AppRateLaterFlg() == 0) return count >= LoadTargets::ReviewAppStartCount;
    if (SaveData::AppRateLaterFlg() == 1) return count >= LoadTargets::ReviewLaterLoopCount;
    return false;
}

void RateDialog::Initialize() {
    if (!ENGINE_REQUIRE_FIELDS(titleText, messageText, rateButtonText)) return;
    TitleString = LoadTargets::TitleStringJP + "φ" + LoadTargets::TitleStringUS;
    MessageString = LoadTargets::MessageStringJP + "φ" + LoadTargets::MessageStringUS;
    RateButtonString = LoadTargets::RateButtonStringJP + "φ" + LoadTargets::RateButtonStringUS;
    ChangeText();
}

void RateDialog::ChangeText() {
    // Registered, so a later language switch redraws them too. Texts the server left at their built-in values
    // are the table's, in every language.
    if (!TitleString.empty())
        Localization::SetServerText("rate.title", LoadTargets::TitleStringJP, LoadTargets::TitleStringUS,
                                    titleText.Get());
    if (!MessageString.empty())
        Localization::SetServerText("rate.message", LoadTargets::MessageStringJP, LoadTargets::MessageStringUS,
                                    messageText.Get());
    if (!RateButtonString.empty())
        Localization::SetServerText("rate.button", LoadTargets::RateButtonStringJP, LoadTargets::RateButtonStringUS,
                                    rateButtonText.Get());
}

void RateDialog::Hide() {
    if (DialogOpenClose* d = dialog.Get())
        d->Close();
    else
        GetGameObject()->SetActive(false);
}

void RateDialog::RatePositive() {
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
    SaveData::SetAppRateCount(0);
    SaveData::SetAppRateLaterFlg(1);
    SaveData::Flush();
    Hide();
}

/*
 * Draws the settings screen from SaveData and writes the player's changes back to it. Refresh is
 * the common path: opening the screen and switching the language both end there, while the sound
 * switches redraw only their own button. The player number is shown twice, first from the device
 * store and then again when the server's answer arrives.
 */
#include "presentation/SettingManager.h"

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/AppLinks.h"
#include "presentation/ContactManager.h"
#include "presentation/Localization.h"
#include "presentation/PlayerNumberClient.h"
#include "presentation/SoundManager.h"

namespace {
// Replaces the first "{0}", three characters long, with the value: "Ver {0}" and "1.2.0" give "Ver
// 1.2.0". A pattern without the mark comes back unchanged.
std::string Fill(std::string pattern, const std::string& value) {
    if (const auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}
} // namespace

// Takes the stored number rather than the enum so that damaged values are covered too: 0 gives
// English, 1 gives Chinese, and 2, 7 or -1 give Japanese.
Language::LANGUAGE SettingManager::NextLanguage(int stored) {
    switch (stored) {
    case 0:
        return Language::LANGUAGE::English;
    case 1:
        return Language::LANGUAGE::Chinese;
    default: // Chinese, or a value that names no language
        return Language::LANGUAGE::Japanese;
    }
}

void SettingManager::OnEnable() {
    Refresh();
}

void SettingManager::ShowSwitch(const Engine::Handle<Engine::Button>& button, const Engine::Handle<Engine::Text>& label,
                                bool on) {
    // The same index serves both lists. Each is checked for length before use, so a list shorter
    // than two entries leaves that picture or colour as it was.
    const std::size_t i = on ? 1 : 0;
    if (button)
        if (auto* face = button->GetGameObject()->GetComponent<Engine::Image>(); face && i < spriteList.size())
            face->sprite = spriteList[i];
    if (Engine::Text* t = label.Get()) {
        Localization::SetLocalizationText(on ? "settings.on" : "settings.off", t);
        if (i < buttonTextColor.size()) t->color = buttonTextColor[i];
    }
}

void SettingManager::ShowPlayerNumber(const std::string& number) {
    // An empty number shows as "-", the state before a first successful fetch.
    if (Engine::Text* t = playerNumberText.Get())
        t->text = Fill(Localization::GetText("settings.playernumber"), number.empty() ? "-" : number);
}

void SettingManager::Refresh() {
    ShowSwitch(bgmButton, bgmText, SaveData::ConfigBGM() == 1);
    ShowSwitch(seButton, seText, SaveData::ConfigSE() == 1);
    if (Engine::Text* t = versionText.Get())
        t->text = Fill(Localization::GetText("settings.version"), Engine::Application::Instance().Version());
    // The stored number goes up first so the label is filled while the request runs. The fetch
    // needs an account id and an active screen, and is not awaited: Refresh returns before the
    // answer comes.
    ShowPlayerNumber(PlayerNumberClient::Stored());
    if (!SaveData::GenerateId().empty() && GetGameObject()->GetActiveInHierarchy())
        FetchPlayerNumber(Engine::Handle<SettingManager>(this)).Forget();
    if (ContactManager* c = contactManager.Get()) c->ContactDialogOpen();
}

// Static and given a handle instead of using "this", because the screen may be destroyed while the
// request is pending. The handle is looked up again after the co_await, and the answer is dropped
// if the screen is gone.
Engine::Task<void> SettingManager::FetchPlayerNumber(Engine::Handle<SettingManager> self) {
    try {
        const std::string number = co_await PlayerNumberClient::Fetch();
        if (SettingManager* m = self.Get()) m->ShowPlayerNumber(number);
    } catch (const Engine::TaskCanceled&) {
    } catch (const std::exception& e) {
        // The stored number (or "-") stays on the screen.
        Engine::Log::Error(std::string("プレイヤー番号の取得失敗 : ") + e.what());
    }
}

void SettingManager::OnOffBGM() {
    // Any stored value other than 1 counts as off here, so the press turns it on.
    const bool on = SaveData::ConfigBGM() != 1;
    // Must come before ConfigSet, which takes the mute state from this saved value and would
    // otherwise apply the old one.
    SaveData::SetConfigBGM(on ? 1 : 0);
    ShowSwitch(bgmButton, bgmText, on);
    SoundManager::Instance().ConfigSet();
    SaveData::Flush();
}

void SettingManager::OnOffSE() {
    const bool on = SaveData::ConfigSE() != 1;
    SaveData::SetConfigSE(on ? 1 : 0);
    ShowSwitch(seButton, seText, on);
    SoundManager::Instance().ConfigSet();
    SaveData::Flush();
}

// Order matters: the new language is stored, the table is loaded for it, and only then are texts
// redrawn. Refresh comes last because the version and player number are filled in by code from the
// table's patterns and need building again in the new language.
void SettingManager::SwitchLanguage() {
    Language::NowLanguage = NextLanguage(SaveData::LanguageKey());
    SaveData::SetLanguageKey(static_cast<int>(Language::NowLanguage));
    SaveData::Flush();
    Localization::Initialize(Language::LanguageName(Language::NowLanguage));
    if (languageSwitched) languageSwitched();
    Refresh();
}

void SettingManager::OpenPrivactPolicy() {
    AppLinks::Open(AppLinks::Get().privacyPolicy);
}

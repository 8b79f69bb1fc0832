/*
 * Settles the language at boot from the stored choice or the device, hands its name to the
 * translation table and stores the result, so the next start finds a valid choice.
 */
#include "presentation/Language.h"

#include "data/SaveData.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "presentation/Localization.h"

std::string_view Language::LanguageName(LANGUAGE language) {
    // These names are also looked up among the table's column headings, so they must match them
    // exactly.
    switch (language) {
    case LANGUAGE::Japanese:
        return "Japanese";
    case LANGUAGE::English:
        return "English";
    case LANGUAGE::Chinese:
        return "Chinese";
    }
    return "Japanese";
}

void Language::SetLanguage() {
    const Engine::Application& app = Engine::Application::Instance();
    const int stored = SaveData::LanguageKey();
    LANGUAGE chosen;
    // A stored value outside the enumeration (a damaged store) counts as never chosen.
    if (stored >= 0 && stored <= 2) {
        // The cast relies on the values being 0 to 2 without gaps; a new language needs a wider
        // range check.
        chosen = static_cast<LANGUAGE>(stored);
    } else {
        switch (app.GetSystemLanguage()) {
        case Engine::SystemLanguage::Japanese:
            chosen = LANGUAGE::Japanese;
            break;
        case Engine::SystemLanguage::Chinese:
        case Engine::SystemLanguage::ChineseSimplified:
        case Engine::SystemLanguage::ChineseTraditional:
            chosen = LANGUAGE::Chinese;
            break;
        default:
            chosen = LANGUAGE::English;
            break;
        }
    }
    // Must precede Initialize, because the font switch it runs reads NowLanguage.
    NowLanguage = chosen;
    Localization::Initialize(LanguageName(NowLanguage));
    SystemLanguageString = std::string(app.SystemLanguageName());
    SaveData::SetLanguageKey(static_cast<int>(NowLanguage));
    Engine::Log::Debug("言語設定完了");
}

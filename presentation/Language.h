#pragma once
// The display language, chosen once at boot and kept in the device store until the player changes it.
#include <string>
#include <string_view>

class Language {
public:
    enum class LANGUAGE : int { Japanese = 0, English = 1, Chinese = 2 };

    static inline LANGUAGE NowLanguage = LANGUAGE::Japanese;
    static inline std::string SystemLanguageString; // the device's language name, recorded at boot

    // The stored LanguageKey when it names a language; otherwise the device's language (Japanese, any Chinese,
    // or English for everything else), which is then stored.
    static void SetLanguage();

    static std::string_view LanguageName(LANGUAGE language); // "Japanese", "English", "Chinese"
};

#pragma once
// The translation table: every text the interface shows, in Japanese, English and Chinese. It is read from the
// table files of assets/localization/ (one per screen, see the README there) on first use, and labels registered
// with SetLocalizationText are redrawn whenever the language changes. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {
class Text;
}
class LocalizationImage;

class Localization {
public:
    static constexpr const char* LocalizationPath = "localization"; // below the assets folder

    struct KeyValue {
        std::string key;
        std::vector<std::string> values; // one per entry of languages
    };
    struct KeyAndUGUIText {
        std::string key; // a table key, or the "φ"-joined text itself when multi
        Engine::Handle<Engine::Text> text;
        bool multi = false;
    };

    std::string split = "φ";               // separator of multi-language texts
    std::string mainLanguage = "Japanese"; // the current language's name
    std::vector<std::string> languages;    // column order: Japanese, English, Chinese
    std::vector<std::string> keys;
    std::vector<KeyValue> data;
    std::vector<KeyAndUGUIText> keyAndUGUITextList;
    std::vector<Engine::Handle<LocalizationImage>> lcalizationImageList; // pictures swapped by language

    static Localization& Instance(); // loads the table from the assets folder on first use
    // The game's assets folder (Engine::AssetRoot: $TOSSWAY_ASSETS, the installed copy, the configured
    // default); empty when none.
    static std::filesystem::path AssetsFolder();

    // Makes the named language current and retranslates every registered label (giving each the font of the
    // language when a FontManager exists), then swaps every registered picture.
    static void Initialize(std::string_view language);
    // Registers the label under the key (a label registered again keeps the later key), fills it and, when a
    // FontManager exists, gives it the font of the language. Registering costs O(1): screens may register
    // thousands of labels.
    static void SetLocalizationText(std::string_view key, Engine::Text* label);
    static void SetLocalizationImage(LocalizationImage* image); // registered once; swapped on Initialize
    // Like SetLocalizationText for a "φ"-joined text (a master-data name, a server text): the label shows the
    // current language's piece (as ChangeText) and follows later language changes. An empty text empties it.
    static void SetChangeText(std::string_view multiLanguageText, Engine::Text* label);
    static std::string GetText(std::string_view key);     // the key's text now; empty for an unknown key
    // A server text pair ("JP", "EN") still at the built-in value of the table's key: the key is registered, so
    // the label shows the table's text in every language; any other pair is shown as SetChangeText shows
    // "JPφEN" ("JPφENφEN" with englishForOthers: every language but Japanese reads the English). 'label' may
    // be null.
    static void SetServerText(std::string_view key, const std::string& japanese, const std::string& english,
                              Engine::Text* label, bool englishForOthers = false);
    static std::string ChangeText(std::string_view text); // the current language's piece of a "φ"-joined text
    static int GetLanguageIndex(std::string_view name);   // position in languages; 0 when absent

    // Replaces the table with the table files of a folder (tests, another asset root). Problems (a missing
    // value, a duplicate key, broken UTF-8) are logged with file and line; the key then falls back to Japanese.
    // Returns the number of problems found.
    int LoadDirectory(const std::filesystem::path& directory);
    const std::vector<std::string>& Problems() const { return problems_; }
    bool HasKey(std::string_view key) const { return index_.find(key) != index_.end(); }

    // The text of a key in a given language column (tests: every screen against the table).
    const std::string* Value(std::string_view key, std::size_t languageIndex) const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const KeyValue* Find(std::string_view key) const;
    void Translate(const KeyAndUGUIText& entry, std::size_t languageIndex) const;
    int CurrentIndex() const;
    void DropDeadRegistrations();
    static void Register(std::string_view key, Engine::Text* label, bool multi);

    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_; // key -> position in data
    std::unordered_map<std::uint64_t, std::size_t> registered_; // label id -> position in keyAndUGUITextList
    std::size_t liveAfterCompaction_ = 0;
    std::vector<std::string> problems_;
};

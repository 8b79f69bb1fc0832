// Every screen of the built Game scene, in each language: every visible label shows the translation table's
// text for that language. A registered label must show its own entry; a label set by code must show a text of
// the table in the current language (or a pattern of it with its {0} filled in); only texts that are no
// wording — amounts, times, symbols — may come from elsewhere. This catches Japanese left in English, keys
// shown as text, and labels nobody translated.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "data/MstData.h"
#include "data/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "play/GameController.h"
#include "presentation/Language.h"
#include "presentation/Localization.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/NewPlayer.h"
#include "tests/support/Pattern.h"

namespace {

using namespace Engine;

// Digits, blanks, punctuation and symbols, with at most a short upper-case suffix ("1.23AB", "× 1", "12:05").
bool IsNoWording(const std::string& text) {
    static const std::string sym = R"([0-9\s.,:;+\-−×*/%()#\[\]~<>=!?·•…★☆▶◀▲▼→←↑↓|])";
    // The letters need a digit right before them: in "1.23AB" the symbols take "1.2" and the group
    // takes "3AB", while "OK" fails for want of a digit. The group may occur once at most, and an
    // empty text passes.
    static const std::regex amount = TestSupport::Pattern("^" + sym + "*([0-9][A-Z]{1,2}" + sym + "*)?$");
    return std::regex_match(text, amount);
}

// Cuts the text at each separator and returns the piece at index. With "/" as separator, "A/B"
// gives "B" for 1 and falls back to "A" for 2, so a text without separators serves each language.
// The separator must not be empty, or the search would never move on.
std::string Piece(const std::string& text, const std::string& split, std::size_t index) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(split, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        // The last piece is stored before the loop ends, so there is at least one piece and the
        // fallback to pieces[0] is valid even for an empty text.
        if (at == std::string::npos) break;
        start = at + split.size();
    }
    return index < pieces.size() ? pieces[index] : pieces[0];
}

// Puts a backslash before each regex metacharacter, so a table text matches literally. Braces are
// included: "{0}" becomes "\{0\}", the form AllowedTexts then looks for.
std::string EscapeRegex(const std::string& s) {
    static const std::regex special = TestSupport::Pattern(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(s, special, R"(\$&)");
}

class ScreenTextsTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TestSupport::StartAsNewPlayer();
        Content::RegisterGameScene();
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("Game"));
        Frames(3);
    }
    void TearDown() override {
        // The language is static and would leak into later tests. It is put back before the base
        // teardown, while the scene's controller may still be there to be refreshed.
        Switch(Language::LANGUAGE::Japanese);
        EngineFixture::TearDown();
    }
    static void Switch(Language::LANGUAGE l) {
        Language::NowLanguage = l;
        // Both the current language and the table are set before the controller refreshes its
        // labels, so the refresh works with the new language.
        Localization::Initialize(Language::LanguageName(l));
        if (GameController::instance) GameController::instance->UILocalizeReset();
    }

    // What the table allows for a label in the language: its registration, or any text of the language.
    struct Allowed {
        std::set<std::string> texts;
        std::vector<std::regex> patterns; // texts with "{0}" places
        // Names and descriptions in one language; unlike the texts above, they may stand next to
        // an amount within a label.
        std::vector<std::string> masterPieces;
    };
    // The argument is a column of the table's rows, and the same number picks the piece of a
    // master-data string, so both must list the languages in the same order.
    static Allowed AllowedTexts(std::size_t language) {
        const Localization& table = Localization::Instance();
        Allowed a;
        for (const auto& row : table.data) {
            // A row too short for this language allows nothing, so a label that falls back to
            // another language's text is still reported.
            if (language >= row.values.size()) continue;
            const std::string& v = row.values[language];
            a.texts.insert(v);
            if (v.find("{0}") != std::string::npos || v.find("{1}") != std::string::npos) {
                std::string re = EscapeRegex(v);
                static const std::regex place = TestSupport::Pattern(R"(\\\{[0-9]\\\})");
                // "{0} / 秒" is escaped to "\{0\} / 秒" and ends as "(.+) / 秒", which accepts "5 /
                // 秒". At least one character must fill each place.
                re = std::regex_replace(re, place, "(.+)");
                a.patterns.push_back(TestSupport::Pattern("^" + re + "$"));
            }
        }
        // Master-data names and descriptions reach labels through ChangeText: the language's piece.
        std::vector<std::string> master;
        for (const auto& m : MstData::CupMsts) master.insert(master.end(), {m.nameStr, m.room_name});
        for (const auto& m : MstData::BallMsts) master.push_back(m.name);
        for (const auto& m : MstData::StageObjeMst) master.push_back(m.objName);
        for (const auto& m : MstData::DecorationObjeMst) master.push_back(m.objName);
        for (const auto& m : MstData::ThrowPositionMsts) master.push_back(m.PositionName);
        for (const auto& m : MstData::MissionMsts) master.insert(master.end(), {m.name, m.des});
        for (const std::string& m : master)
            if (!m.empty()) a.masterPieces.push_back(Piece(m, table.split, language));
        return a;
    }

    // The faults on every visible label of the scene, as "path: text".
    static std::vector<std::string> Faults(std::size_t language) {
        const Localization& table = Localization::Instance();
        // Finds a label's registration by its address. The pointers lead into the table's own
        // list, which must not change while this map is in use; if a label is registered twice,
        // the later entry counts.
        std::map<const Text*, const Localization::KeyAndUGUIText*> registered;
        for (const auto& r : table.keyAndUGUITextList)
            if (r.text) registered[r.text.Get()] = &r;
        const Allowed allowed = AllowedTexts(language);
        std::vector<std::string> faults;
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
            for (Text* label : root->GetComponentsInChildren<Text>()) {
                // Disabled and empty labels are passed over, so a registered label that shows
                // nothing is not a fault.
                if (!label->GetEnabled() || label->text.empty()) continue;
                const std::string& text = label->text;
                const std::string where = label->GetGameObject()->GetPath() + ": \"" + text + "\"";
                if (const auto it = registered.find(label); it != registered.end()) {
                    const auto& r = *it->second;
                    std::string expected;
                    if (r.multi) {
                        // Here the key itself holds the wording of all languages, joined by the
                        // separator, and needs no table row.
                        expected = Piece(r.key, table.split, language);
                    } else if (const std::string* v = table.Value(r.key, language)) {
                        expected = *v;
                    } else {
                        faults.push_back(where + " has the key \"" + r.key + "\", which is not in the table");
                        continue;
                    }
                    if (text != expected) faults.push_back(where + " is not the text of its key \"" + r.key + "\"");
                    // A registered label never reaches the looser checks below, so showing another
                    // entry's valid text is still a fault.
                    continue;
                }
                if (IsNoWording(text) || allowed.texts.count(text)) continue;
                bool matched = false;
                for (const auto& p : allowed.patterns) matched = matched || std::regex_match(text, p);
                for (const std::string& piece : allowed.masterPieces) {
                    const std::size_t at = text.find(piece);
                    if (at == std::string::npos) continue;
                    // Cuts the name out and judges what is left: with the piece "Cup", "Cup × 2"
                    // leaves " × 2" and passes, while "New Cup" leaves "New " and does not.
                    const std::string rest = text.substr(0, at) + text.substr(at + piece.size());
                    matched = matched || IsNoWording(rest);
                }
                if (!matched) faults.push_back(where + " is not from the table");
            }
        }
        return faults;
    }
};

TEST(ScreenTextsRuleTest, OnlyAmountsAndSymbolsPassWithoutTheTable) {
    for (const char* ok : {"0", "1.23AB", "× 1", "12:05", "+350", "3 / 10", "★★☆", "▶", "99%", "1.5ZZ"})
        EXPECT_TRUE(IsNoWording(ok)) << ok;
    // "Cup 1" and "0 / 秒" matter most here: an amount must not excuse the wording beside it.
    for (const char* wording : {"ショップ", "Shop", "OK", "shop.title", "動画", "Cup 1", "0 / 秒", "商店"})
        EXPECT_FALSE(IsNoWording(wording)) << wording;
}

TEST_F(ScreenTextsTest, EveryScreenShowsTheTablesTextInEachLanguage) {
    GameObject* dialogs = GameObject::Find("Canvas/Dialogs");
    ASSERT_NE(dialogs, nullptr);
    std::vector<GameObject*> screens(dialogs->GetChildren().begin(), dialogs->GetChildren().end());
    // With few or no dialogs found, the loop below would pass while checking next to nothing.
    ASSERT_GE(screens.size(), 10u);
    const Language::LANGUAGE languages[] = {Language::LANGUAGE::Japanese, Language::LANGUAGE::English,
                                            Language::LANGUAGE::Chinese};
    for (Language::LANGUAGE l : languages) {
        Switch(l);
        const std::size_t column = static_cast<std::size_t>(Localization::GetLanguageIndex(Language::LanguageName(l)));
        Frames(2);
        // The scene is first checked before the loop opens any dialog, so faults of the main
        // screen are reported as "frame".
        for (const std::string& f : Faults(column)) ADD_FAILURE() << Language::LanguageName(l) << " frame: " << f;
        for (GameObject* screen : screens) {
            screen->SetActive(true);
            Frames(2);
            for (const std::string& f : Faults(column))
                ADD_FAILURE() << Language::LanguageName(l) << " " << screen->GetName() << ": " << f;
            // Each dialog is closed again before the next opens, so its labels are not reported
            // under another screen's name.
            screen->SetActive(false);
            Frames(1);
        }
    }
}

} // namespace
